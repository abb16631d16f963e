// The road's ring of patches and the follow camera.

#include <gtest/gtest.h>

#include <cmath>

#include "endless/environment_manager.h"
#include "endless/player_camera.h"
#include "endless_fixture.h"
#include "platform/render/camera.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::EnvironmentManager;

class RoadRingTest : public EndlessFixture {};

TEST_F(RoadRingTest, ThePatchBehindMovesToTheFrontOnePatchAtATime) {
  engine::GameObject& player = world().CreateObject("Player");
  engine::GameObject& road = world().CreateObject("Road");
  // Kept inactive while its fields are filled, so the manager first runs with its character and
  // all three patches in place.
  road.SetActive(false);
  auto* env = road.AddComponent<EnvironmentManager>();
  env->character = &player;
  engine::GameObject* patches[3];
  for (int i = 0; i < 3; ++i) {
    patches[i] = &world().CreateObject("Patch" + std::to_string(i));
    patches[i]->transform().SetPosition(glm::vec3(0.f, 0.f, 100.f * i));
    env->environmentPatches.push_back({patches[i], 100.f, 1.f});
  }
  road.SetActive(true);
  // The patches start at 0, 100 and 200. Patch 0 stays while the player is at 149 and at 151 goes
  // to 300, one spacing beyond the last. Patch 1 does the same between 249 and 251 and lands at
  // 400.
  const struct {
    float player_z;
    float patch0_z, patch1_z;
  } steps[] = {{149, 0, 100}, {151, 300, 100}, {249, 300, 100}, {251, 300, 400}};
  for (const auto& s : steps) {
    player.transform().SetPosition(glm::vec3(0.f, 0.f, s.player_z));
    Frames(1);
    EXPECT_EQ(patches[0]->transform().Position().z, s.patch0_z) << s.player_z;
    EXPECT_EQ(patches[1]->transform().Position().z, s.patch1_z) << s.player_z;
  }
  // After both moves patch 2, at 200, is the rearmost one and has to be first in the list.
  EXPECT_EQ(env->environmentPatches.front().PatchObject.Get(), patches[2]);
}

TEST_F(RoadRingTest, TheSceneRoadKeepsUpWithTheCar) {
  Load();
  Player().DisableCrashes();
  Seconds(40);
  const float car = At("Player").transform().Position().z;
  // Makes sure the car has really gone far, or the check on the road ahead would prove little.
  ASSERT_GT(car, 1000.f);
  float front = 0;
  for (const auto& p : Get<EnvironmentManager>("Road").environmentPatches)
    front = std::max(front, p.nextPatchChangeAt());
  EXPECT_GT(front, car + 100.f);
}

class FollowCameraTest : public EndlessFixture {
 protected:
  void SetUp() override {
    Load();
    Player().DisableCrashes();
  }
  PlayerCamera& Cam() { return Get<PlayerCamera>("Main Camera"); }
};

TEST_F(FollowCameraTest, SettlesAboveAndBehindTheCar) {
  Seconds(20);
  const glm::vec3 cam = At("Main Camera").transform().Position();
  const glm::vec3 car = At("Player").transform().Position();
  EXPECT_NEAR(cam.y, 8.5f, 0.05f);
  // The gap is the level part of a distance of 8 seen at 30 degrees, about 6.93.
  EXPECT_NEAR(car.z - cam.z, 8.f * std::cos(glm::radians(30.f)), 0.05f);
  EXPECT_NEAR(cam.x, car.x, 0.05f);
  EXPECT_TRUE(At("Main Camera/Audio Listener").ActiveSelf());
}

TEST_F(FollowCameraTest, AShakeIsNotLengthenedByASecondRequest) {
  Cam().ShakeCamera(0.25f);
  Seconds(0.1f);
  // The checks end 0.3 s after the first request: past its 0.25 s, but well within the 1 s asked
  // for here. A second request that took over would leave _shakeCamera true.
  Cam().ShakeCamera(1.f);
  Seconds(0.2f);
  EXPECT_FALSE(Cam()._shakeCamera);
}

// After game over the camera rolls on from its last step but comes to a stop a metre and a half
// further, with the wrecked car still in its view (its last step for 10 s carried it hundreds of
// metres on, over an empty road).
TEST_F(FollowCameraTest, RollsToAStopWithTheWreckInViewAfterGameOver) {
  Seconds(10);
  // The end of the run is set by hand, because with crashes disabled no collision can bring it
  // about.
  Player().gameover = true;
  Runner().StopMovement();
  Frames(1);
  ASSERT_GT(Cam().currentT, 0.f);
  const float z0 = At("Main Camera").transform().Position().z;
  Seconds(3);
  const float z1 = At("Main Camera").transform().Position().z;
  EXPECT_GT(z1 - z0, 0.1f);
  EXPECT_LE(z1 - z0, 1.5f);
  Seconds(9);
  // Compared exactly, so even a slow creep over these nine seconds fails.
  EXPECT_EQ(At("Main Camera").transform().Position().z, z1);
  const engine::Transform& cam = At("Main Camera").transform();
  const glm::vec3 to_car = glm::normalize(At("Player").transform().Position() - cam.Position());
  // The angle between the camera's forward axis and the direction to the car; below half the field
  // of view, the car is inside the picture.
  const float off_axis = glm::degrees(std::acos(glm::dot(to_car, cam.Forward())));
  EXPECT_LT(off_axis, 0.5f * Get<engine::Camera>("Main Camera").fieldOfView);
}

}  // namespace
}  // namespace stuntcar::test
