// Level set-up: what a fresh profile's first level builds, how broken content leaves the level,
// and which opening each case takes.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "level_fixture.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/world.h"

namespace stuntcar::test {
namespace {

using SetupTest = LevelFixture;

// With nothing stored, the first entries are played: mode 0 is TimeTrail and level 0 is reported
// as Level1. The checks need the frame after BuildLevel, because the level sets itself up there.
TEST_F(SetupTest, FreshProfileBuildsTheFirstTimeTrialLevelInTheDesert) {
  BuildLevel();
  Frames(1);
  GamePlayManager& level = Level();
  EXPECT_TRUE(Logged("SELECTED MODE:0"));
  EXPECT_EQ(level.CurrentGameState, GameState::CUTSCENE);
  EXPECT_EQ(level._OnGoingLevel.mode, Mode::TimeTrail);
  EXPECT_EQ(level._OnGoingLevel.CurrentLapNumber, 1);
  // Level 0 names the Small1 layout, which this environment lacks: its Full layout is used.
  ASSERT_TRUE(level._StartingPointModel);
  EXPECT_EQ(level._StartingPointModel->gameObject().Name(), "Layout");
  ASSERT_TRUE(level._Car);
  EXPECT_EQ(level._Car->Name(), "Player");
  // The expected pose is that of PlayerStart in the fixture's layout: position [10, 0, 5] and a
  // turn of 90 degrees about y. The z of 5 is checked below through ResetPosition.
  EXPECT_NEAR(level._Car->transform().Position().x, 10.f, 1e-4);
  EXPECT_NEAR(level._Car->transform().EulerAngles().y, 90.f, 1e-3);
  ASSERT_NE(Car(), nullptr);
  EXPECT_FALSE(Car()->engineRunning);
  EXPECT_FALSE(Car()->UseAutomaticClutch);
  EXPECT_NEAR(Car()->ResetPosition.z, 5.f, 1e-4);
  EXPECT_TRUE(level._WayPointsManager);
  EXPECT_NE(level.transform().Find("TimeTrailManager"), nullptr);
  EXPECT_EQ(Chase().cameraTarget.playerVehicle.Get(), Car());
  EXPECT_FLOAT_EQ(Chase().InAirDistanceFactorAmount, 1.0f);
  EXPECT_FLOAT_EQ(Chase().InAirHeightFactorAmount, 0.5f);
  EXPECT_TRUE(HasEvent("GamePlay:GameMode:TimeTrail"));
  EXPECT_TRUE(HasEvent("Start:ModeTimeTrail:Level1:EnvironmentDesert"));
  EXPECT_TRUE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Lap1"));
  EXPECT_EQ(CarProperties::_CarProperties.Get(), level._Car->GetComponent<CarProperties>());
}

// Mode, level and car are all out of range at once, and the level must still build without
// counting as failed.
TEST_F(SetupTest, OutOfRangeStoredSelectionsFallBackToTheFirstEntries) {
  prefs().SetInt("Mode", 42);
  prefs().SetInt("Level", 99);
  prefs().SetInt("Car", 1000);
  BuildLevel();
  Frames(1);
  // Compares addresses, so the level has to point at the manager's own entry, not at a copy. The
  // mode itself comes from CurrentMode() here; the Mode42 case further down pins which one that
  // is.
  EXPECT_EQ(Level()._LevelModel, &ScriptableobjectManager::instance->CurrentMode()->LevelsData[0]);
  EXPECT_TRUE(Level()._Car);
  EXPECT_FALSE(Level().SetupFailed());
  // What was stored stays stored.
  EXPECT_EQ(prefs().GetInt("Mode"), 42);
}

// A stored selection out of range plays the first entry, and the analytics name what is played.
struct OutOfRangeCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and made of
  // letters, digits or underscores.
  const char* name;
  // Written to the preferences as they stand, before the level is built.
  int mode, level, environment;
  const char* game_mode;  // "GamePlay:GameMode:..."
  const char* start;      // the progression start event
};

class OutOfRangeAnalyticsTest : public LevelFixture,
                                public ::testing::WithParamInterface<OutOfRangeCase> {};

// Checks both sides: the events for the entry really played are present, and none carries the raw
// stored number or an empty mode name.
TEST_P(OutOfRangeAnalyticsTest, NameTheLevelModeAndEnvironmentPlayed) {
  const OutOfRangeCase& c = GetParam();
  prefs().SetInt("Mode", c.mode);
  prefs().SetInt("Level", c.level);
  prefs().SetInt("Environment", c.environment);
  BuildLevel();
  Frames(1);
  EXPECT_TRUE(HasEvent(c.game_mode));
  EXPECT_TRUE(HasEvent(c.start));
  for (const std::string& e : Events()) {
    // The mode's name follows the last colon, so an unknown mode would leave exactly this text.
    EXPECT_NE(e, "GamePlay:GameMode:") << "a mode with no name";
    // Levels are reported counting from one: a stored 99 passed on unchanged would appear as
    // Level100.
    EXPECT_EQ(e.find("Level100"), std::string::npos) << e;
  }
  EXPECT_EQ(prefs().GetInt("Level"), c.level);  // what was stored stays stored
}

// Mode 1 is Racing, and mode 42 falls back to TimeTrail. Levels 99 and -3 both fall back to entry
// 0, reported as Level1; without the fallback, -3 would give a different start event and fail the
// exact match.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfRangeAnalyticsTest,
    ::testing::Values(OutOfRangeCase{"RacingLevel99", 1, 99, 2, "GamePlay:GameMode:Racing",
                                     "Start:ModeRacing:Level1:EnvironmentDesert"},
                      OutOfRangeCase{"Mode42", 42, 0, 2, "GamePlay:GameMode:TimeTrail",
                                     "Start:ModeTimeTrail:Level1:EnvironmentDesert"},
                      OutOfRangeCase{"NegativeLevel", 1, -3, 2, "GamePlay:GameMode:Racing",
                                     "Start:ModeRacing:Level1:EnvironmentDesert"}),
    [](const auto& info) { return std::string(info.param.name); });

// One way to leave a level incomplete, with the message that set-up must log for it.
struct BrokenContent {
  const char* name;
  LevelOptions options;
  // The part of the log line after "Error in Init Car:".
  const char* error;
};

class BrokenSetupTest : public LevelFixture, public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(BrokenSetupTest, LogsReportsAndReturnsToTheMainMenu) {
  BuildLevel(GetParam().options);
  // One frame more than the other set-up tests, as the change to the menu scene must also have
  // happened.
  Frames(2);
  EXPECT_TRUE(Logged(std::string("Error in Init Car:") + GetParam().error));
  bool reported = false;
  // rfind with start 0 can match only at the beginning, so this is a prefix test; the text after
  // the colon is left open.
  for (const std::string& e : Events()) reported = reported || e.rfind("DebugError:", 0) == 0;
  EXPECT_TRUE(reported);
  EXPECT_EQ(world().GetSystem<engine::SceneManager>()->ActiveSceneName(), "MainMenu");
  // The menu tells the player why they are back.
  std::string& notice = ScriptableobjectManager::Keys().LevelLoadFailure;
  EXPECT_EQ(notice, "That level could not be loaded; nothing was lost.");
  // The keys outlive the world, and the fixture resets only IsRestartButtonClicked among them, so
  // the notice would otherwise carry over into later tests.
  notice.clear();
  // Nothing of the half-built level runs on.
  EXPECT_EQ(GamePlayManager::Instance.Get(), nullptr);
  // The mode is not announced for a level that failed to build, so analytics do not count it as
  // played.
  EXPECT_FALSE(HasEvent("GamePlay:GameMode:TimeTrail"));
}

// Each case turns off one option, which makes BuildLevel skip writing the matching asset; the rest
// of the level stays complete, so the error has a single cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSetupTest,
    ::testing::Values(BrokenContent{"NoCar", {.car = false}, "no car template"},
                      BrokenContent{"NoLayout", {.layout = false}, "no level layout"},
                      BrokenContent{"NoWaypoints", {.waypoints = false}, "no WayPointsManager"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, TutorialLevelUsesItsOwnLayoutModeAndEndCheckpoint) {
  prefs().SetInt("Tutorial", 1);
  BuildLevel();
  Frames(1);
  GamePlayManager& level = Level();
  EXPECT_EQ(level._OnGoingLevel.mode, Mode::Tutorial);
  EXPECT_EQ(level._LevelModel,
            &ScriptableobjectManager::instance->LevelsScriptableObjectData->TutorialData);
  EXPECT_EQ(level.transform().ChildCount(), 0);  // no mode component
  ASSERT_EQ(level._WayPointsManager->PlayerCheckPointCount(), 3);
  // The layout's PlayerEndingIndexOfWayPoint is 2, so the last of the three checkpoints ends the
  // level and the one before it stays plain.
  EXPECT_EQ(level._WayPointsManager->PlayerCheckPoint(2)->WayPointTypeState, WayPointStatus::End);
  EXPECT_EQ(level._WayPointsManager->PlayerCheckPoint(1)->WayPointTypeState, WayPointStatus::None);
  EXPECT_TRUE(level._Car->GetComponent<CarProperties>()->IgnoreWrongDirectionWarning);
  EXPECT_TRUE(HasEvent("Start:Tutorial:Level1:EnvironmentDesert"));
  EXPECT_FALSE(HasEvent("GamePlay:GameMode:Tutorial"));
}

TEST_F(SetupTest, ModesCreateTheirNamedChildObjects) {
  // The children are the full set expected under the level object, not just some of them.
  struct Case {
    Mode mode;
    std::vector<const char*> children;
    bool ignore_laps;
  };
  const Case cases[] = {
      {Mode::TimeTrail, {"TimeTrailManager"}, false},
      {Mode::Racing, {"RaceManager"}, false},
      {Mode::Elimination, {"Race_EliminationManager"}, false},
      {Mode::Chase, {"TimeTrailManager", "ChaseManager"}, true},
      {Mode::Stunts, {"TimeTrailManager", "StuntsManager"}, true},
      {Mode::AirBorne, {"AirBorneManager"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Replaces the whole world, so managers from the previous mode cannot be found by mistake. The
    // preferences live in the fixture and survive, which is why the mode is selected anew on each
    // pass.
    BuildLevel();
    // Possible only after BuildLevel, which creates the EconomyManager, and still in time, as the
    // level reads the mode in the frame that follows.
    EconomyManager::instance->SetSelectedMode(static_cast<int>(c.mode));
    Frames(1);
    GamePlayManager& level = Level();
    ASSERT_FALSE(level.SetupFailed());
    // The exact count catches a surplus manager, which looking up names alone would miss: Chase
    // must have two children, not three.
    ASSERT_EQ(level.transform().ChildCount(), static_cast<int>(c.children.size()));
    for (const char* name : c.children) EXPECT_NE(level.transform().Find(name), nullptr) << name;
    EXPECT_EQ(level.IgnoreLapcomplete, c.ignore_laps);
  }
}

// After a rebuild, whatever refers to the player's car has to follow the new one: the name, the
// start position, the camera's target and the static CarProperties.
TEST_F(SetupTest, RebuiltCarTakesOverThePlayersRole) {
  BuildLevel();
  Frames(1);
  // A plain pointer is enough, since the old car is switched off rather than destroyed in that
  // frame and can still be asked for its state below.
  engine::GameObject* first = Level()._Car.Get();
  Level().InitCarAgain();
  Frames(1);
  engine::GameObject* second = Level()._Car.Get();
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(second->Name(), "Player");
  EXPECT_NEAR(second->transform().Position().x, 10.f, 1e-3);
  EXPECT_EQ(Chase().cameraTarget.playerVehicle.Get(), Car());
  EXPECT_EQ(CarProperties::_CarProperties.Get(), second->GetComponent<CarProperties>());
}

}  // namespace
}  // namespace stuntcar::test
