// The chase camera's framing rules: distance and height with speed, in the air, and looking back
// only after reversing for its delay.

#include <gtest/gtest.h>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace stuntcar::test {
namespace {

class ChaseFraming : public ::testing::Test {
 protected:
  ChaseFraming() {
    cam = world.CreateObject("Rig").AddComponent<VXT_Camera>();
    cam->MinTpsDistance = 5;
    cam->MaxTpsDistance = 8;
    cam->MinTpsHeight = 1.5f;
    cam->MaxTpsHeight = 3;
    cam->ReverseTpsDistance = 4;
    cam->ReverseTpsHeight = 1;
    cam->InSideWayDistanceFactor = 0.5f;
    cam->InAirDistanceFactorAmount = 1;
    cam->InAirHeightFactorAmount = 0.5f;
  }
  engine::World world;
  VXT_Camera* cam;
};

TEST_F(ChaseFraming, DistanceAndHeightFollowTheSpeed) {
  struct Case {
    float speed;
    bool grounded;
    float distance, height, fov;
  };
  const Case cases[] = {
      {0, true, 8, 3, 40},           // standing: the far end
      {50, true, 5.5f, 1.5f, 60},    // top speed: the near end plus the side-way factor
      {25, true, 6.75f, 2.25f, 50},  // half way
      {50, false, 6, 2, 60},         // in the air at top speed: near end plus the air factors
      {0, false, 8, 3, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed * 10 + c.grounded);
    cam->ApplyFraming({.speed = c.speed, .maxspeed = 50, .grounded = c.grounded}, 1.f / 60.f);
    EXPECT_NEAR(cam->TPSDistance, c.distance, 1e-4);
    EXPECT_NEAR(cam->TPSHeight, c.height, 1e-4);
    EXPECT_NEAR(cam->targetFieldOfView, c.fov, 1e-4);
  }
}

TEST_F(ChaseFraming, LooksBackOnlyAfterReversingForADelay) {
  const ChaseInput reversing{.speed = 3, .maxspeed = 50, .reversing = true};
  for (int i = 0; i < 84; ++i) cam->ApplyFraming(reversing, 1.f / 60.f);  // 1.4 s
  EXPECT_NE(cam->TPSDistance, 4.f);
  cam->ApplyFraming({.speed = 3, .maxspeed = 50}, 1.f / 60.f);  // forward again: starts over
  for (int i = 0; i < 84; ++i) cam->ApplyFraming(reversing, 1.f / 60.f);
  EXPECT_NE(cam->TPSDistance, 4.f);
  for (int i = 0; i < 10; ++i) cam->ApplyFraming(reversing, 1.f / 60.f);
  EXPECT_FLOAT_EQ(cam->TPSDistance, 4.f);
  EXPECT_FLOAT_EQ(cam->TPSHeight, 1.f);
}

TEST_F(ChaseFraming, LowGearsTurnTheCameraMoreSlowly) {
  cam->TPSRotationDamping = 0.7f;
  const std::pair<int, float> cases[] = {{0, 0.95f}, {2, 0.95f}, {3, 0.7f}, {-1, 0.7f}};
  for (auto [gear, damping] : cases) EXPECT_NEAR(cam->RotationDamping(gear), damping, 1e-5) << gear;
  cam->ChangeWreckageState(true);
  EXPECT_NEAR(cam->RotationDamping(1), 0.85f, 1e-5);
}

TEST_F(ChaseFraming, NitroWidensOnceThenNarrowsWithinTheBand) {
  const ChaseInput nitro{.speed = 20, .maxspeed = 50, .drifting_or_nitro = true};
  cam->ApplyFraming(nitro, 0.1f);
  EXPECT_FLOAT_EQ(cam->targetFieldOfView, 60.f);
  cam->ApplyFraming(nitro, 0.1f);
  EXPECT_NEAR(cam->targetFieldOfView, 57.5f, 1e-4);
  for (int i = 0; i < 100; ++i) cam->ApplyFraming(nitro, 0.1f);
  EXPECT_FLOAT_EQ(cam->targetFieldOfView, 40.f);
}

TEST(ChaseOcclusion, SolidSceneryBetweenCarAndCameraPullsTheCameraIn) {
  engine::World world(1);
  world.MakeCurrent();
  engine::GameObject& car = world.CreateObject("Car");
  car.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  // The car's own collider is ignored.
  car.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2, 1, 4));
  auto* controller = car.AddComponent<VXT_CarControllerV3>();
  engine::GameObject& wall = world.CreateObject("Wall");
  wall.transform().SetPosition(glm::vec3(0, 1, -3));
  wall.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20, 20, 0.5f));
  auto* cam = world.CreateObject("Rig").AddComponent<VXT_Camera>();
  cam->MinTpsDistance = cam->MaxTpsDistance = 8;
  cam->MinTpsHeight = cam->MaxTpsHeight = 1;
  cam->SetTarget(controller);
  world.Frame(1.f / 60.f);
  EXPECT_NEAR(cam->transform().Position().z, -8.f, 1e-3);
  cam->useOcclusion = true;
  world.Frame(1.f / 60.f);
  // The wall's near face is at z = -2.75; the camera sits 0.2 in front of it.
  EXPECT_NEAR(cam->transform().Position().z, -2.55f, 1e-2);
}

// On a ramp the car's pivot (at its wheels' feet) lies under the ramp's deck: the deck is below
// the car's roof and does not come between the car and its camera, which keeps its distance
// instead of going into the car.
TEST(ChaseOcclusion, ARampUnderTheCarLeavesTheCameraWhereItIs) {
  engine::World world(1);
  world.MakeCurrent();
  engine::GameObject& car = world.CreateObject("Car");
  car.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  car.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2, 1, 4));
  auto* controller = car.AddComponent<VXT_CarControllerV3>();
  engine::GameObject& ramp = world.CreateObject("Ramp");
  ramp.transform().SetPosition(glm::vec3(0, 0.4f, -5));
  ramp.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20, 0.2f, 12));
  auto* cam = world.CreateObject("Rig").AddComponent<VXT_Camera>();
  cam->MinTpsDistance = cam->MaxTpsDistance = 8;
  cam->MinTpsHeight = cam->MaxTpsHeight = 1.5f;
  cam->SetTarget(controller);
  cam->useOcclusion = true;
  world.Frame(1.f / 60.f);
  EXPECT_NEAR(cam->transform().Position().z, -8.f, 1e-3);
  EXPECT_NEAR(cam->transform().Position().y, 1.5f, 1e-3);
}

}  // namespace
}  // namespace stuntcar::test
