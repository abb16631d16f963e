/*
 * Redirects the process-wide services to scratch copies, starts a small level scene on them and
 * records what the screens ask for. The folder is built once per suite, while the world, the
 * preferences and the fakes are new for each test. A test writes `level`, raises an event on the
 * hub, and the HUD calls back into the fakes, which read `level` and append to `sounds`, `ads` and
 * `calls`. The constructor links the fakes before it loads the scene, and the destructor drops the
 * world before it takes the services away. Because those services are global, two of these
 * fixtures can't be alive at once.
 */
#pragma once
// A level scene as the result screens see it: a scratch assets folder with the shipped data and
// UI templates and small scenes ("Desert" holds the managers, the event hub and the HUD; the
// other environment scenes and "MainMenu" are empty), an in-memory preferences store, and the
// level link filled by the test: the level's facts, sounds, ads and revive calls are recorded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/tween/ui_setup.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/fake_screen_ads.h"
#include "ui/hud/game_play_ui_manager.h"
#include "ui/level_link.h"

namespace stuntcar::test {

class HudFixture : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folders. Suites
  // in one process share the path, so each rebuilds it.
  static std::filesystem::path Root() {
    return std::filesystem::temp_directory_path() / ("stuntcar-hud-" + std::to_string(::getpid()));
  }

  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    // This runs before a constructor redirects the assets root, so it still names the shipped
    // folder. The destructor puts the root back, which lets the next suite copy from the shipped
    // data again.
    const fs::path shipped = engine::AssetsRoot();
    const fs::path root = Root();
    // The copies below don't allow overwriting, so files left in the folder would make them throw.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::copy(shipped / "ScriptableObject", root / "ScriptableObject", fs::copy_options::recursive);
    for (const char* dir : {"Prefabs", "Templates", "Sounds"})
      fs::copy(shipped / dir, root / dir, fs::copy_options::recursive);
    const std::vector<std::string> scenes = {"Desert",     "MainMenu", "Beach",    "Winter",
                                             "NightBeach", "Stunt",    "AirBorne", "Endless"};
    nlohmann::json build = scenes;
    std::ofstream(root / "scenes/build.json") << build.dump();
    for (const std::string& s : scenes)
      std::ofstream(root / "scenes" / (s + ".json")) << R"({"objects": []})";
    // Must come after the loop: opening the stream truncates the empty Desert scene that the loop
    // has just written. Each temporary stream closes at the end of its statement, so the file is
    // complete before a test loads it.
    std::ofstream(root / "scenes/Desert.json") << R"({"objects": [
      {"name": "Managers", "components": [{"type": "ScriptableobjectManager"},
        {"type": "EconomyManager"}, {"type": "EventManager"}]},
      {"template": "Prefabs/UI/GamePlayCanvas"}]})";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Root()); }

  HudFixture() {
    old_root_ = engine::AssetsRoot();
    engine::SetAssetsRoot(Root());
    // Data assets are cached across tests. Without this a test would see objects loaded from
    // another root or changed by an earlier test.
    engine::ClearDataAssetCache();
    std::string error;
    store_ = engine::PrefsStore::Open(":memory:", &error);
    engine::PrefsStore::SetCurrent(store_.get());
    UserPrefs::ResetRunState();
    analytics_file_ = Root() / (std::string(Info()->name()) + ".jsonl");
    analytics_.SetOutputFile(analytics_file_);
    engine::AnalyticsSdk::SetCurrent(&analytics_);
    // This event is static and outlives the worlds, so it is cleared at both ends to keep
    // listeners of an earlier screen from answering.
    LevelLink::rewardUser.Clear();
    // The ad closes within the call itself, so whatever the screen does after an interstitial has
    // already run when the call returns.
    fake_ads_.showInterstitial = [this](std::string_view placement, std::function<void()> closed) {
      ads.push_back("interstitial " + std::string(placement));
      if (closed) closed();
    };
    // Asking for a rewarded ad is recorded and nothing more: no reward follows by itself.
    fake_ads_.showRewarded = [this](RewardsType, std::string_view placement) {
      ads.push_back("rewarded " + std::string(placement));
    };
    world_ = std::make_unique<engine::World>(7);
    // The links are set before the scene loads, so that components find the fakes from their first
    // call on. The owner object is the key by which UnlinkSounds later removes its link.
    engine::WorldLink<LevelScreens>::Set(*world_, links_owner_, &fake_level_);
    engine::WorldLink<ScreenSounds>::Set(*world_, links_owner_, &fake_sounds_);
    fake_ads_.Link(*world_);
    engine::AddUiSystems(*world_);
    scenes_ = &world_->AddSystem(std::make_unique<engine::SceneManager>(*world_));
    // gtest's ASSERT macros can't be used in a constructor, so a failed load is recorded and
    // construction goes on.
    EXPECT_TRUE(scenes_->LoadSceneNow("Desert"));
    world_->Frame(1.f / 60.f);  // the scene has started
  }

  ~HudFixture() override {
    // The world goes first, while the fakes, the store and the analytics object its components may
    // call during teardown are still in place.
    world_.reset();
    LevelLink::rewardUser.Clear();
    engine::AnalyticsSdk::SetCurrent(nullptr);
    engine::PrefsStore::SetCurrent(nullptr);
    engine::ClearDataAssetCache();
    engine::SetAssetsRoot(old_root_);
    std::filesystem::remove(analytics_file_);
  }

  // The screens without a sound recorder (the sound service plays) or without ads.
  void UnlinkSounds() { engine::WorldLink<ScreenSounds>::Clear(*world_, links_owner_); }
  void UnlinkAds() { fake_ads_.Unlink(*world_); }

  static const ::testing::TestInfo* Info() {
    return ::testing::UnitTest::GetInstance()->current_test_info();
  }

  engine::World& world() { return *world_; }
  engine::SceneManager& Scenes() { return *scenes_; }
  // The managers are looked up on each call because loading a scene again replaces them. They are
  // dereferenced unchecked, so a scene that holds them must be loaded.
  GamePlayUiManager& Hud() { return *GamePlayUiManager::instance.Get(); }
  EventManager& Hub() { return *EventManager::instance.Get(); }
  EconomyManager& Profile() { return *EconomyManager::instance.Get(); }
  ScriptableobjectManager& Data() { return *ScriptableobjectManager::instance.Get(); }

  // A wrong path fails the test but still returns a new placeholder object, so the caller can go
  // on without a null reference.
  engine::GameObject& At(const std::string& path) {
    engine::GameObject* g = world().Find(path, true);
    if (!g) ADD_FAILURE() << "no object at " << path;
    return g ? *g : world().CreateObject("missing");
  }
  bool Active(const std::string& path) { return At(path).ActiveInHierarchy(); }
  // Returns the raw string with its colour tags. A missing Text component gives a marker with the
  // path, which then shows up in the failed comparison.
  std::string TextAt(const std::string& path) {
    auto* t = At(path).GetComponent<engine::Text>();
    return t ? t->Raw() : "<no text at " + path + ">";
  }
  // Clicks the button component directly, without hit testing, so a covered widget still takes it.
  // A missing button ends this helper but not the calling test.
  void Tap(const std::string& path) {
    auto* b = At(path).GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->Click()) << path << " did not take the tap";
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(1.f / 60.f);
  }
  // Adding a half before the cut rounds to the nearest frame: 0.35 s gives 21 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  // Design events sent so far.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> out;
    std::ifstream in(analytics_file_);
    for (std::string line; std::getline(in, line);) {
      // With exceptions off, a line that doesn't parse yields a discarded value, which is not an
      // object and is skipped.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("type", "") == "design") out.push_back(j.value("event", ""));
    }
    return out;
  }
  bool Sent(const std::string& name) const {
    for (const std::string& e : DesignEvents())
      if (e == name) return true;
    return false;
  }
  bool Played(const std::string& sound) const {
    for (const std::string& s : sounds)
      if (s == sound) return true;
    return false;
  }

  LevelFacts level;
  std::vector<std::string> sounds;  // "ToastGood@1": the sound and its source
  std::vector<std::string> ads;
  std::vector<std::string> calls;
  engine::LogCapture log;

 private:
  // The level and the sound service as the screens reach them: facts from `level`, calls and
  // sounds recorded.
  class FakeLevel : public LevelScreens {
   public:
    explicit FakeLevel(HudFixture& f) : f_(f) {}
    LevelFacts Facts() const override { return f_.level; }
    void HidePlayerCar() override { f_.calls.push_back("hide car"); }
    void ReviveLevel() override { f_.calls.push_back("revive"); }
    void RestorePlayerHealth(float h) override {
      // The cast drops the fraction, so 49.9 is recorded as "health 49".
      f_.calls.push_back("health " + std::to_string(static_cast<int>(h)));
    }
    void SkipCarCutScene() override {}
    void SkipEnvironmentOverviewCutScene() override {}

   private:
    HudFixture& f_;
  };
  class FakeSounds : public ScreenSounds {
   public:
    explicit FakeSounds(HudFixture& f) : f_(f) {}
    void PlaySound(SoundNames s, SoundType c, float) override {
      f_.sounds.push_back(std::string(EnumName(s)) + "@" + std::to_string(static_cast<int>(c)));
    }
    void StopSound(SoundType c) override {
      f_.sounds.push_back("stop@" + std::to_string(static_cast<int>(c)));
    }

   private:
    HudFixture& f_;
  };

  std::filesystem::path old_root_, analytics_file_;
  std::unique_ptr<engine::PrefsStore> store_;
  engine::AnalyticsSdk analytics_;
  std::unique_ptr<engine::World> world_;
  engine::SceneManager* scenes_ = nullptr;
  engine::Object links_owner_;
  // Members are built before the constructor body runs, so the fakes are ready to be linked there.
  // They keep a reference to the fixture and read `level` at call time, not now.
  FakeLevel fake_level_{*this};
  FakeSounds fake_sounds_{*this};
  FakeScreenAds fake_ads_;
};

}  // namespace stuntcar::test
