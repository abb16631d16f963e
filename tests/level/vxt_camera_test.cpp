// The chase camera's framing rules: distance and height with speed, in the air, and looking back
// only after reversing for its delay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// A car without gravity and its chase camera at a fixed distance and height, for the occlusion
// and in-flight cases.
class ChaseRig : public ::testing::Test {
 protected:
  // `body`: the car has its own box collider (which the camera's rays must ignore).
  VXT_Camera* Rig(float height, bool body = false) {
    car.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    if (body) car.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2, 1, 4));
    auto* controller = car.AddComponent<VXT_CarControllerV3>();
    cam = world.CreateObject("Rig").AddComponent<VXT_Camera>();
    cam->MinTpsDistance = cam->MaxTpsDistance = 8;
    cam->MinTpsHeight = cam->MaxTpsHeight = height;
    cam->SetTarget(controller);
    return cam;
  }
  engine::World world{1};
  engine::GameObject& car = (world.MakeCurrent(), world.CreateObject("Car"));
  VXT_Camera* cam = nullptr;
};

TEST_F(ChaseRig, SolidSceneryBetweenCarAndCameraPullsTheCameraIn) {
  Rig(1, /*body=*/true);
  engine::GameObject& wall = world.CreateObject("Wall");
  wall.transform().SetPosition(glm::vec3(0, 1, -3));
  wall.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20, 20, 0.5f));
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
TEST_F(ChaseRig, ARampUnderTheCarLeavesTheCameraWhereItIs) {
  Rig(1.5f, /*body=*/true);
  engine::GameObject& ramp = world.CreateObject("Ramp");
  ramp.transform().SetPosition(glm::vec3(0, 0.4f, -5));
  ramp.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20, 0.2f, 12));
  cam->useOcclusion = true;
  world.Frame(1.f / 60.f);
  EXPECT_NEAR(cam->transform().Position().z, -8.f, 1e-3);
  EXPECT_NEAR(cam->transform().Position().y, 1.5f, 1e-3);
}

// A jump turns the camera to its fixed view: the camera stays put while the car is near, turns
// to keep the car in the middle of the view, and is dragged after a car that flies far off.
TEST_F(ChaseRig, TheFixedViewKeepsTheCarInViewThroughAJump) {
  Rig(2);
  world.Frame(1.f / 60.f);
  const glm::vec3 chase = cam->transform().Position();
  cam->cameraMode = CameraMode::FIXED;
  // The flight: 3 s forward at 30 m/s and up to 12 m high.
  for (int i = 1; i <= 180; ++i) {
    const float t = i / 60.f;
    car.transform().SetPosition(glm::vec3(0, 16 * t - 5.3f * t * t, 30 * t));
    world.Frame(1.f / 60.f);
    const glm::vec3 to_car =
        car.transform().Position() + glm::vec3(0, 0.5f, 0) - cam->transform().Position();
    const glm::vec3 forward = cam->transform().Rotation() * glm::vec3(0, 0, 1);
    const float off_axis =
        glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to_car), forward), -1.f, 1.f)));
    ASSERT_LT(off_axis, 20.f) << "at " << t << " s";
    ASSERT_LE(glm::length(to_car), 20.5f) << "at " << t << " s";
    if (i == 6) EXPECT_EQ(cam->transform().Position(), chase);  // near: stays put
  }
}

// While the camera's turn lags behind the car (slow motion on a jump holds the frame time near
// zero) or the car tumbles nose over in the air, the car stays in the middle of the view.
TEST_F(ChaseRig, TheCarStaysInViewWhileTheTurnLagsOrTheCarTumbles) {
  Rig(2);
  world.Frame(1.f / 60.f);
  auto off_axis = [&] {
    const glm::vec3 to_car = car.transform().Position() - cam->transform().Position();
    const glm::vec3 forward = cam->transform().Rotation() * glm::vec3(0, 0, 1);
    return glm::degrees(
        std::acos(std::clamp(glm::dot(glm::normalize(to_car), forward), -1.f, 1.f)));
  };
  struct Case {
    const char* what;
    glm::vec3 euler;
    float frame;
  };
  const Case cases[] = {
      {"a quarter turn in slow motion", {0, 90, 0}, 0.0005f},
      {"nose over past upright", {120, 0, 0}, 1.f / 60.f},
      {"on its roof", {0, 0, 180}, 1.f / 60.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car.transform().SetRotation(engine::Transform::QuatFromEuler(c.euler));
    for (int i = 0; i < 5; ++i) {
      world.Frame(c.frame);
      EXPECT_LT(off_axis(), 20.f);
    }
    car.transform().SetRotation(glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 120; ++i) world.Frame(1.f / 60.f);
  }
}

}  // namespace
}  // namespace stuntcar::test
