/*
 * Puts its own analytics, settings and error collector in place of the global ones, then lets a
 * test open the menu and drive it. OpenMenu comes first: it adds the systems and loads the scene
 * that the lookups and manager accessors depend on. Taps travel through the script commands,
 * frames run between their calls, and the effects are read from the scene or from the analytics
 * file. The destructor undoes the global changes, so that the next test starts without them.
 */
#pragma once
// The shipped main-menu scene in a world with the UI systems, an in-memory profile and an
// analytics file whose design events the tests read back; commands run as a script runs them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_fixture.h"
#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/scene_manager.h"
#include "platform/automation/script_command.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/tween/ui_setup.h"
#include "platform/ui/text.h"
#include "services/ga_manager.h"
#include "ui/menus/ui_manager.h"

namespace stuntcar::test {

class MenuFixture : public DataFixture {
 protected:
  MenuFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    events_file_ = std::filesystem::temp_directory_path() /
                   ("stuntcar-menu-" + std::to_string(::getpid()) + "-" + info->name() + ".jsonl");
    std::filesystem::remove(events_file_);
    sdk_.SetOutputFile(events_file_);
    engine::AnalyticsSdk::SetCurrent(&sdk_);
    engine::Settings::SetCurrent(&settings_);
    // The sink holds a pointer to this fixture, so the destructor removes it before anything else;
    // a line logged later would write into a destroyed list.
    log_sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors_.emplace_back(line);
    });
  }
  ~MenuFixture() override {
    engine::Log::RemoveSink(log_sink_);
    // This flag and the shared queue below are static. A value or a task left in them would carry
    // over into the next test.
    ScriptableobjectManager::Keys().IsHomeButtonClicked = false;
    engine::AnalyticsSdk::SetCurrent(nullptr);
    engine::Settings::SetCurrent(nullptr);
    engine::MainThreadQueue::Shared().Clear();
    std::filesystem::remove(events_file_);
  }

  // Loads the main menu and runs its first frames (Start, the opening pop-ins).
  void OpenMenu(int frames = 30) {
    // Each call adds the systems again, so a test calls OpenMenu once. The default of 30 frames is
    // half a second.
    engine::AddUiSystems(world());
    scenes_ = &world().AddSystem(std::make_unique<engine::SceneManager>(world()));
    // Everything after depends on the scene: stop the test here when it does not load.
    if (!scenes_->LoadSceneNow("MainMenu")) throw std::runtime_error("MainMenu did not load");
    Frames(frames);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(1.f / 60.f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  // Runs one automation command to its end (one call per frame, as the runner does).
  engine::ScriptStatus Run(std::vector<std::string> words) {
    const engine::ScriptCommands::Entry* entry = engine::ScriptCommands::Find(words.at(0));
    if (!entry) return engine::ScriptStatus::Fail("unknown command " + words[0]);
    engine::ScriptArgs args{std::move(words)};
    engine::ScriptContext ctx{world()};
    // A command that is done or has failed returns without a further frame; a pending one gets a
    // frame and is called again, with `calls` telling it how often. The limit of 600 calls comes
    // to ten seconds of game time.
    for (ctx.calls = 0; ctx.calls < 600; ++ctx.calls) {
      engine::ScriptStatus s = entry->run(args, ctx);
      if (s.kind != engine::ScriptStatus::kPending) return s;
      world().Frame(1.f / 60.f);
    }
    return engine::ScriptStatus::Fail("still pending");
  }
  // Taps a widget and lets a few frames pass.
  void Tap(const std::string& path) {
    const engine::ScriptStatus s = Run({"tap", path});
    // A failed tap ends this helper, not the calling test, which goes on with the failure
    // recorded.
    ASSERT_EQ(s.kind, engine::ScriptStatus::kDone) << path << ": " << s.message;
    Frames(5);
  }

  engine::GameObject& At(const std::string& path) {
    engine::GameObject* g = world().Find(path, true);
    if (!g) ADD_FAILURE() << "no object at " << path;
    return g ? *g : world().CreateObject("missing");
  }
  template <class T>
  T& Get(const std::string& path) {
    // A missing component fails the test, and one is then added so that the returned reference is
    // valid. If the path is missing too, the second At() reports that again and makes another
    // placeholder.
    T* c = At(path).GetComponent<T>();
    if (!c) ADD_FAILURE() << path << " lacks the component";
    return c ? *c : *At(path).AddComponent<T>();
  }
  bool Active(const std::string& path) { return At(path).ActiveInHierarchy(); }
  std::string TextAt(const std::string& path) { return Get<engine::Text>(path).Raw(); }

  // Design events sent so far, in order.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    std::ifstream in(events_file_);
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      // The filter is the presence of an "event" key; the line's type is not looked at.
      if (j.is_object() && j.contains("event")) out.push_back(j["event"]);
    }
    return out;
  }
  int Count(const std::string& event) {
    int n = 0;
    // The comparison adds 0 or 1, so the names have to match in full.
    for (const std::string& e : Events()) n += e == event;
    return n;
  }
  std::vector<std::string> EventsFrom(std::size_t start) {
    std::vector<std::string> all = Events();
    // The start is capped at the number of events: with 3 events and a start of 5 the result is
    // empty, not an iterator past the end.
    return {all.begin() + std::min(start, all.size()), all.end()};
  }

  UIManager& Nav() { return *UIManager::instance.Get(); }
  ScriptableobjectManager& Store() { return *ScriptableobjectManager::instance.Get(); }
  EventManager& Hub() { return *EventManager::instance.Get(); }
  const std::vector<std::string>& Errors() const { return errors_; }

  static constexpr const char* kGarage = "Canvas/GaragePanel";

 private:
  engine::AnalyticsSdk sdk_;
  engine::Settings settings_;
  std::filesystem::path events_file_;
  engine::SceneManager* scenes_ = nullptr;
  std::vector<std::string> errors_;
  int log_sink_ = 0;
};

}  // namespace stuntcar::test
