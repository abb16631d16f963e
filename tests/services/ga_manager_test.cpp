// The analytics wrapper: event names and statuses, the remote configuration table with its log
// lines, and the auto event component.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_fixture.h"
#include "data/user_prefs.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/main_thread_queue.h"
#include "services/auto_event_generator.h"
#include "services/ga_manager.h"

namespace stuntcar::test {
namespace {

// Drives the analytics wrapper against an SDK object that writes to a per-test file, then reads
// the file back to see which events went out. Remote values take a longer path: a test puts them
// in Settings, runs the SDK until they have arrived, and calls GetRemoteConfigsValue to see what
// reaches UserPrefs, the key data and the log. The current SDK, the current settings and the
// main-thread queue are shared by the whole process, so they are set before the managers are added
// and cleared at the end. The start-up test builds these pieces by hand, because there the values
// must be applied before a manager exists.
class GAManagerTest : public DataFixture {
 protected:
  GAManagerTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs apart, and removing a leftover keeps old
    // lines out of Events().
    file_ = std::filesystem::temp_directory_path() /
            ("stuntcar-ga-" + std::to_string(::getpid()) + "-" + info->name() + ".jsonl");
    std::filesystem::remove(file_);
    sdk.SetOutputFile(file_);
    engine::AnalyticsSdk::SetCurrent(&sdk);
    engine::Settings::SetCurrent(&settings);
    settings.Set("analytics.remoteLatency", "0");
    // The managers come last, so whatever they look up while being created finds this test's SDK
    // and settings.
    AddManagers();
  }
  ~GAManagerTest() override {
    // Both pointers refer to members that die when this body ends, before the DataFixture
    // destructor runs; left set, they would dangle during the base teardown.
    engine::AnalyticsSdk::SetCurrent(nullptr);
    engine::Settings::SetCurrent(nullptr);
    engine::MainThreadQueue::Shared().Clear();
    std::filesystem::remove(file_);
  }
  // Reads the whole file on each call, so the result is cumulative. A file that does not exist yet
  // gives an empty list, while a line without a string under "event" throws.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line)["event"]);
    return out;
  }
  // The service has fetched these remote values.
  void Remote(std::initializer_list<std::pair<const char*, const char*>> values) {
    // Only the keys passed are overwritten; remote values from an earlier call stay in the
    // settings.
    for (auto [key, value] : values) settings.Set(std::string("remote.") + key, value);
    if (sdk.IsInitialized())
      sdk.RefreshRemoteConfigs();
    else
      sdk.Initialize();
    sdk.Tick(1.0);
  }

  engine::Settings settings;
  engine::AnalyticsSdk sdk;

 private:
  std::filesystem::path file_;
};

TEST_F(GAManagerTest, InstanceIsOneObjectKeptAcrossLoads) {
  GAManager* ga = GAManager::Instance();
  ASSERT_NE(ga, nullptr);
  EXPECT_EQ(GAManager::Instance(), ga);
  EXPECT_EQ(ga->gameObject().Name(), "GAManager");
  EXPECT_TRUE(ga->gameObject().KeptAcrossLoads());
  // Adds the component directly, bypassing Instance(); the check then reads the static handle, so
  // it cannot itself create or choose an object.
  world().CreateObject("SceneCopy").AddComponent<GAManager>();
  EXPECT_EQ(GAManager::instance.Get(), ga);  // a later copy does not replace it
}

TEST_F(GAManagerTest, DesignErrorAndProgressionEvents) {
  GAManager* ga = GAManager::Instance();
  ga->NewDesignEvent("GamePlay:LevelComplete:Next:Clicked");
  ga->NewErrorEvent("Toast missing");
  struct Case {
    int status;
    const char* expected;
  };
  // Only 1, 2 and 3 have names of their own; the values just outside that range, 0 and 4, and a
  // negative one become "Undefined" and are still sent.
  const Case cases[] = {
      {1, "Start:GamePlay:LevelsPlayed:4"},     {2, "Complete:GamePlay:LevelsPlayed:4"},
      {3, "Fail:GamePlay:LevelsPlayed:4"},      {0, "Undefined:GamePlay:LevelsPlayed:4"},
      {4, "Undefined:GamePlay:LevelsPlayed:4"}, {-1, "Undefined:GamePlay:LevelsPlayed:4"}};
  for (const Case& c : cases) ga->NewProgressionEvent(c.status, "GamePlay", "LevelsPlayed", "4");
  // With the later parts left out, the name ends after the first part, with no trailing colons.
  ga->NewProgressionEvent(1, "ModeRacing");
  std::vector<std::string> expected = {"GamePlay:LevelComplete:Next:Clicked",
                                       "DebugError:Toast missing"};
  for (const Case& c : cases) expected.push_back(c.expected);
  expected.push_back("Start:ModeRacing");
  // Comparing the full list also proves the sending order and that nothing else, such as adding
  // the managers, sent an event.
  EXPECT_EQ(Events(), expected);
}

TEST_F(GAManagerTest, RemoteConfigurationAppliesInOrderWithItsLogLines) {
  Remote({{"shwiAd", "0"},
          {"defaultControls", "1"},
          {"narrowNarration", "1"},
          {"shwBad", "0"},
          {"menuadgap", "30"},
          {"frstAoA", "0"}});
  // Capturing starts after the fetch, so the exact comparison below sees only what
  // GetRemoteConfigsValue logs.
  engine::LogCapture log;
  GAManager::GetRemoteConfigsValue();
  EXPECT_FALSE(UserPrefs::canShowiAds);
  EXPECT_EQ(ScriptableobjectManager::Keys().DefaultControls, Controls::TILTANDICONS);
  EXPECT_EQ(Profile().SelectedControls(), Controls::TILTANDICONS);  // nothing stored yet
  EXPECT_TRUE(UserPrefs::NarrowFirstNarration);
  EXPECT_FALSE(UserPrefs::canShowBAds);
  EXPECT_EQ(UserPrefs::MenuIAD_Gap, 30);
  EXPECT_FALSE(UserPrefs::Instance()->canShowAppOpenAdFirstTime);
  std::vector<std::string> lines;
  for (const auto& l : log.Lines()) lines.push_back(l.text);
  // The order belongs to the method, not to the table: the gap is logged before the controls
  // although it was supplied after them. The tutorial and narration lines appear with no value
  // supplied, while narrowNarration and shwBad take effect without a line.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "FETCHING VALUES",
                       "ZR >> RemoteConfigsValue: canShowiAds: False",
                       "ZR >> RemoteConfigsValue: MenuIAD_Gap: 30",
                       "ZR >> RemoteConfigsValue: DefaultControls: TILTANDICONS",
                       "ZR >> RemoteConfigsValue: GamePlayTutorial: True",
                       "ZR >> RemoteConfigsValue: ShowNarration: True",
                       "ZR >> RemoteConfigsValue:APP OPEN: False",
                   }));
}

TEST_F(GAManagerTest, BeforeTheServiceHasValuesTheDefaultsApply) {
  // Remote has not been called, so no values were supplied; the gap of 15 seen here is also what a
  // bad gap falls back to in the next test.
  GAManager::GetRemoteConfigsValue();
  EXPECT_TRUE(UserPrefs::canShowiAds);
  EXPECT_TRUE(UserPrefs::canShowBAds);
  EXPECT_EQ(UserPrefs::MenuIAD_Gap, 15);
  EXPECT_FALSE(UserPrefs::NarrowFirstNarration);
  EXPECT_EQ(ScriptableobjectManager::Keys().DefaultControls, Controls::TAPTOSTEER);
  EXPECT_TRUE(UserPrefs::Instance()->canShowAppOpenAdFirstTime);
}

TEST_F(GAManagerTest, ABadValueKeepsItsKeyAndTheOthersStillApply) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"menuadgap", "abc"},    {"menuadgap", "-5"},
                        {"menuadgap", "12.5"},   {"defaultControls", "7"},
                        {"defaultControls", ""}, {"shwiAd", "99999999999"}};
  for (const Case& c : cases) {
    // Puts the gap back to 15 and the flags to their defaults. DefaultControls lives in the key
    // data instead, so it needs its own reset.
    UserPrefs::ResetRunState();
    ScriptableobjectManager::Keys().DefaultControls = Controls::TAPTOSTEER;
    // Good values for all four keys are written again each round, since the previous round's bad
    // value would otherwise remain. Remote then spoils one: with menuadgap "abc" the gap stays 15,
    // but the controls still become ONSCREENCONTROLS from "2".
    settings.Set("remote.shwiAd", "1");
    settings.Set("remote.menuadgap", "20");
    settings.Set("remote.defaultControls", "2");
    settings.Set("remote.shwBad", "0");
    Remote({{c.key, c.value}});
    engine::LogCapture log;
    GAManager::GetRemoteConfigsValue();
    EXPECT_EQ(log.Count("keeping the current setting"), 1) << c.key << "=" << c.value;
    const std::string key = c.key;
    EXPECT_EQ(UserPrefs::MenuIAD_Gap, key == "menuadgap" ? 15 : 20) << c.key << "=" << c.value;
    EXPECT_EQ(ScriptableobjectManager::Keys().DefaultControls,
              key == "defaultControls" ? Controls::TAPTOSTEER : Controls::ONSCREENCONTROLS)
        << c.key << "=" << c.value;
    // Holds in each round for one of two reasons: "1" switched the flag on, or 99999999999, beyond
    // a 32-bit int, was rejected and the default of true remained.
    EXPECT_TRUE(UserPrefs::canShowiAds);
    EXPECT_FALSE(UserPrefs::canShowBAds);  // a key after the bad one still applies
  }
  // Only exactly 1 switches a flag on.
  Remote({{"shwiAd", "2"}, {"menuadgap", " 30 "}});
  // "2" is a readable number, so unlike a bad value it is applied, and turns off the flag the loop
  // left on. The spaces around 30 do not make it bad: the gap moves from 20 to 30.
  GAManager::GetRemoteConfigsValue();
  EXPECT_FALSE(UserPrefs::canShowiAds);
  EXPECT_EQ(UserPrefs::MenuIAD_Gap, 30);
}

TEST_F(GAManagerTest, AutoEventGeneratorSendsOnEnableOrOnEveryPress) {
  // The object is already active, so the component is enabled inside AddComponent, before a name
  // can be set, and sends an empty one.
  auto* on_enable = world().CreateObject("Shown").AddComponent<AutoEventGenerator>();
  (void)on_enable;
  engine::GameObject& buttonObject = world().CreateObject("Button");
  // Switched off first, so that enabling waits until both fields are filled in. With OnButtonClick
  // set, enabling then sends nothing and each press sends one event.
  buttonObject.SetActive(false);
  auto* button = buttonObject.AddComponent<AutoEventGenerator>();
  button->DesignEvent = "MainMenu:Store:Clicked";
  button->OnButtonClick = true;
  buttonObject.SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{""}));  // the first had no name set yet
  button->OnButtonClickEventFire();
  button->OnButtonClickEventFire();
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"", "MainMenu:Store:Clicked", "MainMenu:Store:Clicked"}));
}

// Start-up applies remote values before the managers' object is switched on.
TEST(GAManagerStartupTest, RemoteControlsAppliedBeforeTheStoreExistsReachIt) {
  // The cached assets outlive a test; clearing them here gives an unmodified default, and clearing
  // them at the end keeps this test's controls from reaching others.
  engine::ClearDataAssetCache();
  engine::Settings settings;
  engine::Settings::SetCurrent(&settings);
  engine::AnalyticsSdk sdk;
  engine::AnalyticsSdk::SetCurrent(&sdk);
  settings.Set("remote.defaultControls", "0");
  sdk.Initialize();
  sdk.Tick(10.0);
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  {
    // The inner scope destroys the world and its managers while the store, SDK and settings they
    // may use are still current.
    engine::World world;
    GAManager::GetRemoteConfigsValue();
    engine::GameObject& managers = world.CreateObject("Managers");
    managers.AddComponent<ScriptableobjectManager>();
    auto* profile = managers.AddComponent<EconomyManager>();
    // The "0" applied before either manager existed is what a profile with no stored choice
    // reports.
    EXPECT_EQ(profile->SelectedControls(), Controls::TILETOSTEER);
  }
  engine::PrefsStore::SetCurrent(nullptr);
  engine::AnalyticsSdk::SetCurrent(nullptr);
  engine::Settings::SetCurrent(nullptr);
  engine::MainThreadQueue::Shared().Clear();
  UserPrefs::ResetRunState();
  engine::ClearDataAssetCache();
}

}  // namespace
}  // namespace stuntcar::test
