#pragma once
// One run of the game: settings, the data folder and its preferences store, the events journal,
// the world with its systems, and the first scene. Set up by Start, taken down (in reverse) by the
// destructor. The globals game code reads (Settings::Current, PrefsStore::Current,
// World::Current, engine::DevMode) point into this session while it lives.

#include <memory>
#include <string>

#include "app/command_line.h"

namespace engine {
class PrefsStore;
class Settings;
class World;
}  // namespace engine

namespace stuntcar {

class GameSession {
 public:
  explicit GameSession(CommandLine line);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // False with `error` naming what failed (a settings file and line, the data folder, the events
  // file); the destructor takes down what was set up. A broken scene is not fatal: it is logged
  // and the game goes on.
  bool Start(std::string* error);

  engine::World& world() { return *world_; }
  // Sends the application-quit notification, once.
  void Quit();

 private:
  bool LoadSettings(const std::filesystem::path& data_folder, std::string* error);
  bool CheckRunLength(engine::Settings& settings, const std::filesystem::path& data_folder,
                      std::string* error);

  CommandLine line_;
  std::unique_ptr<engine::Settings> settings_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::World> world_;
  int log_sink_ = 0;
  bool journal_open_ = false;
  bool quit_sent_ = false;
};

}  // namespace stuntcar
