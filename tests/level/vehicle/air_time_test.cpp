// Air time and resets: the in-air camera event and jump count in ramp-jump areas, the landing
// effect after long flights only, and the reset of a car left on its roof.

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

struct DropCase {
  const char* name;
  float drop;  // metres above the wheels' reach
  bool ramp_jump_area;
  float game_time;
  int camera_events, jumps, landing_sounds;
};

TEST(AirTimeTest, DropsRaiseTheInAirEventOnceAndLandHardOnlyAfterLongFlights) {
  const DropCase cases[] = {
      {"short hop in a ramp-jump area", 1.f, true, 10.f, 1, 1, 0},
      {"long flight in a ramp-jump area", 4.f, true, 10.f, 1, 1, 1},
      {"long flight elsewhere", 4.f, false, 10.f, 0, 0, 1},
      {"long flight in the first seconds", 4.f, true, 3.f, 0, 0, 1},
  };
  for (const DropCase& c : cases) {
    Rig rig;
    rig.level->ramp_jump_area = c.ramp_jump_area;
    rig.level->timer = c.game_time;
    ASSERT_NE(rig.SpawnCar("Pipsqueak", glm::vec3(0.f, 0.6f + c.drop, 0.f)), nullptr);
    float longest = 0;
    for (int i = 0; i < 250; ++i) {
      rig.Frames(1);
      longest = std::max(longest, rig.car->JitterAirTimer);
    }
    EXPECT_TRUE(rig.car->isGrounded) << c.name;
    EXPECT_EQ(rig.counts.in_air, c.camera_events) << c.name;
    EXPECT_EQ(rig.level->ramps_jumped, c.jumps) << c.name;
    EXPECT_EQ(rig.counts.ground_return, c.camera_events) << c.name;
    int landings = 0;
    for (const std::string& s : rig.presentation->sounds) landings += s == "AirHitImpactSound";
    EXPECT_EQ(landings, c.landing_sounds) << c.name << ", longest flight " << longest;
    EXPECT_EQ(longest > 0.7f, c.landing_sounds == 1) << c.name << ", longest flight " << longest;
  }
}

TEST(AirTimeTest, TheFirstLandingAfterAResetIsSilent) {
  Rig rig;
  ASSERT_NE(rig.SpawnCar("Pipsqueak", glm::vec3(0.f, 4.6f, 0.f)), nullptr);
  rig.Frames(1);
  rig.car->ResetTheCar(false);  // no checkpoint yet: stays where it is
  rig.Frames(250);
  EXPECT_TRUE(rig.car->isGrounded);
  EXPECT_TRUE(rig.presentation->sounds.empty());
  EXPECT_FALSE(rig.car->IgnoreAirShake);
}

struct ResetCase {
  const char* name;
  std::optional<glm::vec3> last_passed, next;
  glm::vec3 position;
  glm::vec3 forward;
};

TEST(FlipResetTest, ACarOnItsRoofGoesBackToItsLastCheckpointAfterThreeSeconds) {
  const glm::vec3 start(0.f, 0.8f, 0.f);
  const ResetCase cases[] = {
      {"faces the next checkpoint", glm::vec3(50, 0, 20), glm::vec3(50, 0, 60),
       glm::vec3(50, 0.7f, 20), glm::vec3(0, 0, 1)},
      {"no next checkpoint: keeps its heading, upright", glm::vec3(50, 0, 20), std::nullopt,
       glm::vec3(50, 0.7f, 20), glm::vec3(0, 0, -1)},
  };
  for (const ResetCase& c : cases) {
    Rig rig;
    rig.level->last_passed = c.last_passed;
    rig.level->next_waypoint = c.next;
    // On its roof, facing -z.
    const glm::quat roof = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)) *
                           glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    engine::GameObject* g = engine::Instantiate("Cars/PlayerCars/Pipsqueak", start, roof);
    ASSERT_NE(g, nullptr);
    rig.car = g->GetComponent<VXT_CarControllerV3>();
    rig.body = g->GetComponent<engine::Rigidbody>();
    // No wheel touches, so the car counts as airborne and the in-air attitude hold would turn
    // it back over; held off here to leave it lying on its roof.
    rig.car->RotationClampDelay = 1000;
    int frames = 0;
    while (rig.counts.wrong_path_end == 0 && frames < 400) {
      rig.Frames(1);
      ++frames;
    }
    ASSERT_EQ(rig.counts.wrong_path_end, 1) << c.name;
    EXPECT_GT(frames * kStep, 3.f) << c.name;
    EXPECT_LT(frames * kStep, 3.6f) << c.name;
    const engine::Transform& t = g->transform();
    EXPECT_NEAR(glm::distance(t.Position(), c.position), 0.f, 1e-3f) << c.name;
    EXPECT_NEAR(glm::dot(t.Forward(), c.forward), 1.f, 1e-3f) << c.name;
    EXPECT_NEAR(t.Up().y, 1.f, 1e-3f) << c.name;
    EXPECT_FALSE(rig.car->canControl) << c.name;
    EXPECT_EQ(glm::length(rig.body->Velocity()), 0.f) << c.name;
    rig.Frames(51);
    EXPECT_TRUE(rig.car->canControl) << c.name;
  }
}

TEST(FlipResetTest, WithoutACheckpointTheCarStaysWhereItIs) {
  Rig rig;
  ASSERT_NE(rig.SpawnCar(), nullptr);
  rig.Frames(25);
  const glm::vec3 before = rig.body->Position();
  rig.car->ResetTheCar(false);
  EXPECT_NEAR(glm::distance(rig.body->Position(), before), 0.f, 1e-4f);
  EXPECT_EQ(rig.counts.wrong_path_end, 1);
}

}  // namespace
}  // namespace vehicle_test
