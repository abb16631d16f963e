// The player car's side of the level: crash damage, the wrong-way warning's timers, the level-end
// turn and its stored parity, nitro top speed.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level_fixture.h"
#include "presentation/cutscene_cam_effects.h"

namespace stuntcar::test {
namespace {

TEST(CarPropertiesDamage, TwiceTheContactSpeedRoundedHalfToEven) {
  const std::pair<float, int> cases[] = {{1.25f, 2}, {1.75f, 4}, {0.25f, 0}, {1.5f, 3}, {10.f, 20}};
  for (auto [speed, damage] : cases) EXPECT_EQ(CarProperties::CrashDamage(speed), damage) << speed;
}

class CarPropertiesTest : public LevelFixture {
 protected:
  void StartRunning() {
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
    BuildLevel();
    Frames(1);
  }
  CarProperties& Props() { return *CarProperties::_CarProperties.Get(); }
};

TEST_F(CarPropertiesTest, WrongWayWarnsAfterTwoSecondsAndClearsAfterOne) {
  StartRunning();
  int starts = 0, ends = 0;
  Hub().OnWrongPathWarningStart.Add(&Level(), [&] { ++starts; });
  Hub().OnWrongPathWarningEnd.Add(&Level(), [&] { ++ends; });
  Props().ChangeState(CurrentCarDirectionState::WrongMoving);
  for (int i = 0; i < 110; ++i) Props().StepWrongWayTimers(1.f / 60.f);
  EXPECT_EQ(starts, 0);
  for (int i = 0; i < 15; ++i) Props().StepWrongWayTimers(1.f / 60.f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Level()._AlarmState, AlarmState::WrongPathAlarm);
  Props().ChangeState(CurrentCarDirectionState::RightMoving);
  for (int i = 0; i < 55; ++i) Props().StepWrongWayTimers(1.f / 60.f);
  EXPECT_EQ(ends, 0);
  for (int i = 0; i < 10; ++i) Props().StepWrongWayTimers(1.f / 60.f);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Level()._AlarmState, AlarmState::NoAlarm);
}

TEST_F(CarPropertiesTest, LevelEndTurnAlternatesSidesByTheStoredCount) {
  for (float expected : {-102.2f, 102.2f}) {
    SCOPED_TRACE(expected);
    StartRunning();
    Level()._OnGoingLevel.CurrentLevelState = LevelState::Completed;
    Hub().OnCompleteCutScenePlay.Invoke();
    // A second request while the cut-scene runs is ignored.
    Hub().OnCompleteCutScenePlay.Invoke();
    EXPECT_EQ(Level().CurrentGameState, GameState::CUTSCENE);
    EXPECT_TRUE(Props().Cutscenes->GetCurrentCutSceneModel()->EndingCam->ActiveSelf());
    Run(4.f);
    EXPECT_FLOAT_EQ(Props().EndingTurnYaw(), expected);
    EXPECT_EQ(Level().CurrentGameState, GameState::COMPLETED);
  }
  EXPECT_EQ(prefs().GetInt("LASTROTATION"), 4);
  EXPECT_TRUE(Logged("LAST ROTATION:2"));
  EXPECT_TRUE(Logged("LAST ROTATION:3"));
  // Each turn's end completed its level.
  EXPECT_EQ(EconomyManager::instance->LevelsWon(), 2);
}

TEST_F(CarPropertiesTest, NitroRaisesTopSpeedByTenUntilItStops) {
  StartRunning();
  Hub().OnNitroPlay.Invoke();
  EXPECT_FLOAT_EQ(Car()->maxspeed, 60.f);
  EXPECT_TRUE(Props().IsDriftingOrOnNitro());
  Hub().OnNitroStop.Invoke();
  EXPECT_FLOAT_EQ(Car()->maxspeed, 50.f);
  EXPECT_TRUE(HasEvent("GamePlay:Nitro:Start"));
  EXPECT_TRUE(HasEvent("GamePlay:Nitro:Stop"));
}

TEST_F(CarPropertiesTest, HealthBasedCarFailsTheLevelAtZero) {
  StartRunning();
  Props().InitializeHealth(5, true);
  int fails = 0;
  Hub().OnLevelFail.Add(&Level(), [&] { ++fails; });
  Props().TakeDamage(3);
  EXPECT_EQ(fails, 0);
  Props().TakeDamage(3);
  EXPECT_EQ(fails, 1);
  EXPECT_FALSE(Car()->engine_on);
}

}  // namespace
}  // namespace stuntcar::test
