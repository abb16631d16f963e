// A running level: the start routine, traffic, laps, pause, resume, restart and quit, and the
// manager's share of the level end.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level_fixture.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/clock.h"
#include "platform/traffic/road_traffic.h"

namespace stuntcar::test {
namespace {

class RunTest : public LevelFixture {
 protected:
  // A level opened as after a pause-panel restart: running from the first frame.
  void StartRunning(Mode mode = Mode::TimeTrail, int level = 0) {
    // The flag, mode and level all have to be set before the first frame, in which the level
    // opens; mode and level also need the EconomyManager that BuildLevel creates. Each call builds
    // a new world, so a test may loop over cases.
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
    BuildLevel();
    EconomyManager::instance->SetSelectedMode(static_cast<int>(mode));
    EconomyManager::instance->SetSelectedLevel(level);
    // BuildLevel creates no traffic, so one is attached by hand.
    engine::GameObject& traffic = world().CreateObject("Traffic");
    Level().AITraffic = traffic.AddComponent<engine::RoadTraffic>();
    Frames(1);
  }
  std::string Scene() { return world().GetSystem<engine::SceneManager>()->ActiveSceneName(); }
};

TEST_F(RunTest, StartRoutineCountsTheLevelPlayedAfterItsDelay) {
  StartRunning();
  EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
  // The two runs bracket the delay: not yet counted after about 1.6 s, counted after about 1.75 s.
  Run(1.6f);
  EXPECT_EQ(EconomyManager::instance->LevelsPlayed(), 0);
  Run(0.15f);
  EXPECT_EQ(EconomyManager::instance->LevelsPlayed(), 1);
  EXPECT_TRUE(HasEvent("GamePlay:LevelsPlayed:1"));
  EXPECT_TRUE(HasEvent("Start:GamePlay:LevelsPlayed:1"));
  EXPECT_TRUE(Car()->useCollisionParticles);
  EXPECT_GT(Level().GamePlayTimer, 1.6f);
}

// Levels count from zero here: racing level 2 stays without traffic and level 3 has it, while time
// trial has it at level 0. Even where it is due, traffic is inactive after the first frame and
// appears within 3.1 s.
TEST_F(RunTest, TrafficStartsFromItsLevelOnOrInEveryTimeTrial) {
  struct Case {
    Mode mode;
    int level;
    bool traffic;
  };
  for (const Case& c : {Case{Mode::Racing, 2, false}, Case{Mode::Racing, 3, true},
                        Case{Mode::TimeTrail, 0, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.level);
    StartRunning(c.mode, c.level);
    ASSERT_FALSE(Level().SetupFailed());
    EXPECT_FALSE(Level().AITraffic->gameObject().ActiveSelf());
    Run(3.1f);
    EXPECT_EQ(Level().AITraffic->gameObject().ActiveSelf(), c.traffic);
  }
}

// The event names the lap about to begin, so completing laps 1 and 2 gives Lap2 and Lap3, and
// completing lap 3 of 3 gives no Lap4. The lap number is set by hand because no car drives the
// checkpoints.
TEST_F(RunTest, LapEventsUntilTheLastLapOfAFiniteLevel) {
  StartRunning();
  Level()._OnGoingLevel.TotalLaps = 3;
  for (int lap = 1; lap <= 3; ++lap) {
    Level()._OnGoingLevel.CurrentLapNumber = lap;
    Hub().OnPlayerLapComplete.Invoke();
  }
  EXPECT_TRUE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Lap2"));
  EXPECT_TRUE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Lap3"));
  EXPECT_FALSE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Lap4"));
}

TEST_F(RunTest, PauseFreezesAfterItsDelayAndResumeInsideItCancelsTheFreeze) {
  StartRunning();
  Hub().OnGamePaused.Invoke();
  // 0.15 s is inside the delay; the six frames after it bring the total to 0.25 s, past the
  // freeze.
  Run(0.15f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  Frames(6);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  const float timer = Level().GamePlayTimer;
  // Counts frames rather than using Run, whose target is in game time.
  Frames(30);
  EXPECT_FLOAT_EQ(Level().GamePlayTimer, timer);
  Hub().OnGameResumeEvent.Invoke();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(HasEvent("GamePlay:Settings:Resume:Clicked"));

  // A resume within the delay: the pending freeze never comes.
  Hub().OnGamePaused.Invoke();
  Run(0.1f);
  Hub().OnGameResumeEvent.Invoke();
  Run(0.5f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(RunTest, QuitRestoresTimeAndGoesToTheMainMenu) {
  StartRunning();
  Hub().OnGamePaused.Invoke();
  Frames(15);
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  Hub().OnGameQuitEvent.Invoke();
  // Time scale is back at once, before the next frame changes the scene; otherwise the menu would
  // come up frozen.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(HasEvent("GamePlay:Quit"));
  Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(RunTest, RestartSetsTheFlagTheNextLoadConsumes) {
  StartRunning();
  Hub().OnGameRestartEvent.Invoke();
  // Opening the level cleared the flag StartRunning had set, so a true value here comes from the
  // restart.
  EXPECT_TRUE(ScriptableobjectManager::Keys().IsRestartButtonClicked);
  EXPECT_TRUE(HasEvent("GamePlay:Restart:Clicked"));
}

// Of the four stored states, 1 stays put, 0 and 4 move on by one, and 6 moves to 7 and also
// selects mode 1.
TEST_F(RunTest, LevelCompleteAdvancesTheTutorialAsItsStateSays) {
  struct Case {
    int stored;
    int after;
    int mode_after;  // -1: unchanged
  };
  // GamePlayTutorial 0, Narration1 1, RaceLevel2 4, TimeTrailLevel1 6, Completed 7.
  for (const Case& c : {Case{0, 1, -1}, Case{1, 1, -1}, Case{4, 5, -1}, Case{6, 7, 1}}) {
    SCOPED_TRACE(c.stored);
    // A fresh level for each case, since a level keeps its first outcome.
    StartRunning();
    prefs().SetInt("OverallTutorial", c.stored);
    Hub().OnLevelComplete.Invoke();
    EXPECT_EQ(prefs().GetInt("OverallTutorial"), c.after);
    if (c.mode_after >= 0) {
      EXPECT_EQ(EconomyManager::instance->SelectedMode(), c.mode_after);
    }
    EXPECT_EQ(Level().CurrentGameState, GameState::COMPLETED);
  }
}

TEST_F(RunTest, FirstOutcomeOfALevelStands) {
  StartRunning();
  // Three outcomes in a row: the later fail and the repeated success change neither the state nor
  // the win count, and add no second report.
  Hub().OnLevelComplete.Invoke();
  Hub().OnLevelFail.Invoke();
  Hub().OnLevelComplete.Invoke();
  EXPECT_EQ(Level().CurrentGameState, GameState::COMPLETED);
  EXPECT_EQ(EconomyManager::instance->LevelsWon(), 1);
  EXPECT_EQ(CountEvent("GamePlay:Mode_TimeTrail:Level1:Success"), 1);
  EXPECT_FALSE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Fail"));
  EXPECT_TRUE(HasEvent("Complete:ModeTimeTrail:Level1:EnvironmentDesert"));
}

TEST_F(RunTest, LevelFailReportsAndMarksTheLevel) {
  StartRunning();
  Hub().OnLevelFail.Invoke();
  EXPECT_EQ(Level().CurrentGameState, GameState::FAILED);
  EXPECT_TRUE(HasEvent("GamePlay:Mode_TimeTrail:Level1:Fail"));
  EXPECT_TRUE(HasEvent("Fail:ModeTimeTrail:Level1:EnvironmentDesert"));
  EXPECT_EQ(EconomyManager::instance->LevelsWon(), 0);
}

TEST_F(RunTest, PickupsPayThirtyCoinsAUnit) {
  StartRunning();
  const int coins = EconomyManager::instance->Coins();
  Hub().OnCollectiblePickup.Invoke(CollectibleType::Star);
  Hub().OnCollectiblePickup.Invoke(CollectibleType::Coin);
  // The two pickups are worth 6 units together, and 6 x 30 = 180 coins; CoinsCollected holds the
  // units, not the coins.
  EXPECT_EQ(EconomyManager::instance->Coins(), coins + 180);
  EXPECT_EQ(Level()._OnGoingLevel.CoinsCollected, 6);
}

TEST_F(RunTest, DisablingTheManagerRemovesItsHandlers) {
  StartRunning();
  // The disabled manager can still be read: its state shows that neither the level completion nor
  // the wrong-path warning reached it.
  Level().SetEnabled(false);
  Hub().OnLevelComplete.Invoke();
  Hub().OnWrongPathWarningStart.Invoke();
  EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
  EXPECT_EQ(Level()._AlarmState, AlarmState::NoAlarm);
}

}  // namespace
}  // namespace stuntcar::test
