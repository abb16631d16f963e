// What the vehicle module reads from and tells the running level.

#include <gtest/gtest.h>

#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vxt_camera.h"
#include "level_fixture.h"

namespace stuntcar::test {
namespace {

using VehicleLinkTest = LevelFixture;

// Checks both directions: the link's answers follow the level's state, and calls on the link
// change fields of the level, the car properties and the chase camera.
TEST_F(VehicleLinkTest, TheRunningLevelAnswersTheVehicle) {
  // Must be set before the level is built: it makes the game start at once, so one frame later the
  // link already reports a running game.
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  BuildLevel();
  Frames(1);
  VXT_LevelLink& link = VXT_GameLink::Level();
  EXPECT_TRUE(link.IsGameRunning());
  EXPECT_FALSE(link.IsCutscene());
  ASSERT_TRUE(link.PlayerStartingPosition());
  EXPECT_NEAR(link.PlayerStartingPosition()->position.x, 10.f, 1e-4);
  link.CountRampJump();
  link.AddInAirTime(0.5f);
  EXPECT_EQ(Level()._OnGoingLevel.RampsJumped, 1);
  EXPECT_FLOAT_EQ(Level().InAirTimer, 0.5f);
  CarProperties::_CarProperties->IsInsideRamp = true;
  EXPECT_TRUE(link.IsInsideRamp());
  link.ClearAreaFlags();
  EXPECT_FALSE(link.IsInsideRamp());
  // The camera is put into a forced FIXED state by hand, mode and flag both, so the return to TPS
  // can only come from the link call.
  Chase().cameraMode = CameraMode::FIXED;
  Chase().IsForcedCameraChange = true;
  link.ClearForcedFixedCamera();
  EXPECT_EQ(Chase().cameraMode, CameraMode::TPS);
  // The vehicle registry knows the player car and its cameras.
  EXPECT_EQ(VXT_SceneManager::Instance().activePlayerVehicle.Get(), Car());
  EXPECT_EQ(VXT_SceneManager::Instance().activePlayerCamera.Get(), &Chase());
  EXPECT_EQ(VXT_SceneManager::Instance().displayType, DisplayType::Full);
}

TEST_F(VehicleLinkTest, ControlSchemesSelectTheirVehicleControllerType) {
  // The types are pinned pair by pair; 9 lies outside the four schemes named here and must give
  // -1, not some valid type.
  const std::pair<Controls, int> cases[] = {{Controls::TILETOSTEER, 4},
                                            {Controls::TILTANDICONS, 1},
                                            {Controls::ONSCREENCONTROLS, 2},
                                            {Controls::TAPTOSTEER, 0},
                                            {static_cast<Controls>(9), -1}};
  for (auto [controls, type] : cases)
    EXPECT_EQ(GamePlayManager::MobileControllerFor(controls), type) << static_cast<int>(controls);
}

}  // namespace
}  // namespace stuntcar::test
