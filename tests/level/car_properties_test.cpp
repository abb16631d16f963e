// The player car's side of the level: crash damage, the wrong-way warning's timers, the level-end
// turn and its stored parity, nitro top speed.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/intro/cutscene_cam_effects.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level_fixture.h"
#include "platform/physics/box_collider.h"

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
  // The level start set the top speed from the car's record and tuning.
  const float top = Car()->maxspeed;
  Hub().OnNitroPlay.Invoke();
  EXPECT_FLOAT_EQ(Car()->maxspeed, top + 10.f);
  Hub().OnNitroStop.Invoke();
  EXPECT_FLOAT_EQ(Car()->maxspeed, top);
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
  EXPECT_FALSE(Car()->engineRunning);
}

// The car looks along its forward ray at the checkpoint layer: a checkpoint that is neither
// pending nor the last passed one means it drives the wrong way.
TEST_F(CarPropertiesTest, RayAtAnUnexpectedCheckpointRaisesTheWarning) {
  StartRunning();
  engine::GameObject& car = *Level()._Car;
  // The car templates carry the progress component; a car without one gets it here.
  FakeDrift* drift = car.GetComponentInChildren<FakeDrift>();
  if (!drift) drift = car.AddComponent<FakeDrift>();
  Frames(1);  // its progress starts from the layout's start checkpoint
  engine::GameObject& ray = world().CreateObject("Ray", &car.transform());
  Props().ForwardRaycast = &ray;
  // A checkpoint ahead of the car (it faces +x), not among the pending ones.
  engine::GameObject& ahead = world().CreateObject("Behind");
  ahead.SetLayer(WayPointCheckPoint::kLayer);
  ahead.transform().SetPosition(glm::vec3(20, 0, 5));
  auto* box = ahead.AddComponent<engine::BoxCollider>();
  box->SetSize(glm::vec3(1, 5, 10));
  box->SetTrigger(true);
  auto* looked_at = ahead.AddComponent<WayPointCheckPoint>();
  engine::GameObject& next = world().CreateObject("Next");
  auto* pending = next.AddComponent<WayPointCheckPoint>();
  drift->IsPreviousPathRestricted = DriftType::PreviousPathRestricted;
  drift->CurrentWaypointToBePassed = {pending};
  int starts = 0;
  Hub().OnWrongPathWarningStart.Add(&Level(), [&] { ++starts; });

  // Before the third checkpoint nothing is checked.
  drift->WayPointsPassed = 2;
  Run(2.5f);
  EXPECT_EQ(starts, 0);
  drift->WayPointsPassed = 3;
  Run(1.9f);
  EXPECT_EQ(Props().CurrentCarState, CurrentCarDirectionState::WrongMoving);
  EXPECT_EQ(starts, 0);
  Run(0.2f);
  EXPECT_EQ(starts, 1);
  // Once the checkpoint it looks at is pending it drives the right way again.
  drift->CurrentWaypointToBePassed = {looked_at};
  Run(1.1f);
  EXPECT_EQ(Props().CurrentCarState, CurrentCarDirectionState::RightMoving);
  EXPECT_EQ(Level()._AlarmState, AlarmState::NoAlarm);
}

}  // namespace
}  // namespace stuntcar::test
