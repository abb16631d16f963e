#pragma once
// Automation script commands. The runner (src/app) reads a script line by line, splits each line
// into words (double quotes group words: await-log "TIME RESTORED" 5) and calls the command named
// by the first word once per frame until it is no longer pending. Subsystems register their own
// commands in their .cpp files:
//
//   REGISTER_SCRIPT_COMMAND("tap", "tap PATH", [](const ScriptArgs& a, ScriptContext& ctx) {
//     ...
//     return ScriptStatus::Done();
//   })
//
// A command that fails returns ScriptStatus::Fail("what was seen instead"); the runner prints the
// script file, line and text with it and exits 1. An unknown first word fails with
// "unknown command".
//
// The usage string also gives the word count the runner checks before the game starts: the name,
// then one word per argument, `[X]` or `[X=default]` for an optional one, a last `X...` for any
// number more ("await-log TEXT [TIMEOUT=10]", "drag PATH DX DY"). A usage in another form is not
// checked up front, and the command checks its words itself.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct ScriptArgs {
  std::vector<std::string> words;  // words[0] is the command name
  std::size_t size() const { return words.size(); }
  const std::string& operator[](std::size_t i) const { return words[i]; }
};

struct ScriptStatus {
  enum Kind { kDone, kPending, kFailed, kQuit } kind = kDone;
  std::string message;
  static ScriptStatus Done() { return {kDone, {}}; }
  static ScriptStatus Pending() { return {kPending, {}}; }
  static ScriptStatus Fail(std::string why) { return {kFailed, std::move(why)}; }
  static ScriptStatus Quit() { return {kQuit, {}}; }
};

// What a command sees. `calls` counts how often the current line has run (0 on its first call), and
// `line_start_*` are the clocks when it first ran, so waits and awaits need no state of their own.
struct ScriptContext {
  World& world;
  int calls = 0;
  double line_start_game_time = 0;
  double line_start_real_time = 0;
  long long line_start_frame = 0;
};

using ScriptCommandFn = std::function<ScriptStatus(const ScriptArgs&, ScriptContext&)>;

class ScriptCommands {
 public:
  struct Entry {
    std::string name;
    std::string usage;
    ScriptCommandFn run;
  };
  static bool Add(std::string name, std::string usage, ScriptCommandFn run);
  static const Entry* Find(std::string_view name);
  static std::vector<const Entry*> All();
};

}  // namespace engine

#define ENGINE_SCRIPT_CONCAT_INNER(a, b) a##b
#define ENGINE_SCRIPT_CONCAT(a, b) ENGINE_SCRIPT_CONCAT_INNER(a, b)
#define REGISTER_SCRIPT_COMMAND(name, usage, ...)                                            \
  [[maybe_unused]] static const bool ENGINE_SCRIPT_CONCAT(engine_script_cmd_, __COUNTER__) = \
      ::engine::ScriptCommands::Add(name, usage, __VA_ARGS__);
