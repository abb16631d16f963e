// The cut-scene cameras a shipped car template carries: the start cut-scene seats the main camera
// in each of its shots and hands it back to the chase camera at its end; the level-end camera
// frames the car's turn. A car without cameras skips straight to the chase camera's damping.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/intro/cutscene_cam_effects.h"
#include "level/vxt_camera.h"
#include "level_fixture.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "ui/level_link.h"

namespace stuntcar::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class CarCutScenesTest : public LevelFixture {
 protected:
  void Open(CarParts parts) {
    BuildLevel({.car_parts = parts});
    Hub().OnStartCutSceneEnd.Add(&Level(), [this] { cut_end_ = Now(); });
    Hub().OnStartCutScenePlay.Add(&Level(), [this] { cut_start_ = Now(); });
  }
  double cut_start_ = -1;
  double cut_end_ = -1;
};

TEST_F(CarCutScenesTest, ShippedCarPlaysItsStartCutSceneThroughEveryShot) {
  Open(CarParts::kShipped);
  std::set<std::string> seats;
  while (cut_end_ < 0 && Now() < 12) {
    Frames(1);
    if (cut_start_ >= 0 && cut_end_ < 0)
      seats.insert(Chase().MainCamera()->transform().Parent()->gameObject().Name());
  }
  ASSERT_GT(cut_end_, 0) << "the start cut-scene never ended";
  EXPECT_FALSE(Logged("no start cut-scene cameras"));
  EXPECT_EQ(seats, (std::set<std::string>{"FrontSweep", "RearWheel", "PullBack"}));
  // The timeline's end signal comes a little over four seconds in.
  EXPECT_NEAR(cut_end_ - cut_start_, 4.2, 3 * kFrame);
  EXPECT_FALSE(world().Find("Player/CutScenes/StartCut", true)->ActiveSelf());
  Run(1.f);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0] - cut_end_, 0.9, 2 * kFrame);
  EXPECT_EQ(Chase().MainCamera()->transform().Parent()->gameObject().Name(), "Pivot");
  EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
}

// The HUD's skip in the middle of a shot gives the hand-back the timeline's end would.
TEST_F(CarCutScenesTest, SkipButtonMidShotHandsTheCameraBackOnce) {
  Open(CarParts::kShipped);
  while (cut_start_ < 0 && Now() < 5) Frames(1);
  Run(2.f);
  ASSERT_EQ(Chase().MainCamera()->transform().Parent()->gameObject().Name(), "RearWheel");
  const double skip = Now();
  ASSERT_TRUE(LevelLink::HasLevel());
  LevelLink::SkipCarCutScene();
  EXPECT_NEAR(cut_end_, skip, 1e-6);
  EXPECT_EQ(Chase().MainCamera()->transform().Parent()->gameObject().Name(), "Pivot");
  EXPECT_FALSE(world().Find("Player/CutScenes/StartCut", true)->ActiveSelf());
  Run(4.f);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0] - skip, 0.9, 2 * kFrame);
}

TEST_F(CarCutScenesTest, ShippedCarEndCameraWatchesTheBodyTurn) {
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  Open(CarParts::kShipped);
  Frames(1);
  Level()._OnGoingLevel.CurrentLevelState = LevelState::Completed;
  Hub().OnCompleteCutScenePlay.Invoke();
  CarProperties& car = *CarProperties::_CarProperties.Get();
  engine::GameObject* end_cam = world().Find("Player/CutScenes/EndCam", true);
  ASSERT_NE(end_cam, nullptr);
  EXPECT_TRUE(end_cam->ActiveInHierarchy());
  auto* lens =
      world().Find("Player/CutScenes/EndCam/Rig/Camera", true)->GetComponent<engine::Camera>();
  EXPECT_TRUE(lens->IsActiveAndEnabled());
  Run(1.5f);
  // The body under the root turned, the root (carrying the camera) did not.
  const float yaw = car.DriftBody().transform().LocalEulerAngles().y;
  EXPECT_NE(&car.DriftBody(), &car.gameObject());
  EXPECT_NEAR(std::remainder(yaw - car.EndingTurnYaw(), 360.f), 0.f, 0.5f);
  EXPECT_NEAR(std::fabs(car.EndingTurnYaw()), 102.2f, 1e-3);
  Run(3.f);
  EXPECT_EQ(Level().CurrentGameState, GameState::COMPLETED);
}

TEST_F(CarCutScenesTest, CarWithoutCamerasSkipsToTheDamping) {
  Open(CarParts::kNone);
  Run(3.f);
  EXPECT_TRUE(Logged("no start cut-scene cameras; the cut-scene is skipped"));
  ASSERT_GT(cut_end_, 0);
  EXPECT_NEAR(cut_end_, cut_start_, 2 * kFrame);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0] - cut_end_, 0.9, 2 * kFrame);
}

}  // namespace
}  // namespace stuntcar::test
