// Opponents reset along their driver's route: put back at the waypoint they reached last, on the
// road, standing still and facing along the route, clear of the other cars; every reset counts.

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "level/vehicle/vxt_reset_spot.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

class RouteDriver : public engine::Component, public VXT_WaypointDriver {
 public:
  glm::vec3 current{100, 0.5f, 40}, previous{100, 0.5f, 0};
  std::optional<glm::vec3> CurrentWaypoint() const override { return current; }
  std::optional<glm::vec3> PreviousWaypoint() const override { return previous; }
  glm::vec3 LastWayPointPosition() const override { return previous; }
};

TEST(OpponentResetTest, AResetCarStandsStillOnTheRoadAtItsLastWaypoint) {
  Rig rig;
  ASSERT_NE(rig.SpawnCar(), nullptr);
  rig.car->IsPlayer = false;
  rig.car->IsOpponentAI = true;
  rig.car->gameObject().AddComponent<RouteDriver>();
  rig.Frames(5);
  // Sliding sideways and spinning as it comes off the road: none of it survives the reset.
  rig.body->SetVelocity(glm::vec3(20, -5, 3));
  rig.body->SetAngularVelocity(glm::vec3(0, 4, 1));
  rig.car->ResetTheCar(true);
  EXPECT_NEAR(glm::distance(rig.body->Position(), glm::vec3(100, VXT_ResetSpot::kLift, 0)), 0.f,
              1e-3f);
  EXPECT_NEAR(rig.car->transform().Forward().z, 1.f, 1e-4f);
  EXPECT_EQ(rig.body->Velocity(), glm::vec3(0.f));
  EXPECT_EQ(rig.body->AngularVelocity(), glm::vec3(0.f));
  EXPECT_TRUE(rig.car->canControl);  // an opponent keeps driving
  EXPECT_EQ(rig.car->ResetCount(), 1);

  // On its roof (attitude hold off): after 3 s it is put back by the same reset, and counted.
  rig.body->SetPosition(glm::vec3(0, 0.8f, 0));
  rig.body->SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
  rig.car->RotationClampDelay = 1000;
  int frames = 0;
  while (rig.body->Position().x < 50.f && frames < 400) {
    rig.Frames(1);
    ++frames;
  }
  EXPECT_GT(frames * kStep, 3.f);
  EXPECT_LT(glm::distance(rig.body->Position(), glm::vec3(100, VXT_ResetSpot::kLift, 0)), 0.1f);
  EXPECT_GT(rig.car->transform().Up().y, 0.99f);
  EXPECT_EQ(rig.car->ResetCount(), 2);

  // With its engine off (wrecked, out of the race) it stays on its roof where it lies.
  rig.car->KillEngine();
  rig.body->SetPosition(glm::vec3(0, 0.8f, 0));
  rig.body->SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
  rig.Frames(static_cast<int>(4.f / kStep));
  EXPECT_EQ(rig.car->ResetCount(), 2);
  EXPECT_LT(rig.body->Position().x, 50.f);

  // Early in a race the waypoint it goes back to is the one it heads for: it faces the way it
  // was coming to it (along +x here), not the way it stood turned in a pile-up (back along -x).
  auto* driver = rig.car->gameObject().GetComponent<RouteDriver>();
  driver->previous = driver->current = glm::vec3(100, 0.5f, 40);
  rig.body->SetPosition(glm::vec3(80, 0.5f, 40));
  rig.body->SetRotation(glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0, 1, 0)));
  rig.car->ResetTheCar(true);
  EXPECT_LT(glm::distance(rig.body->Position(), glm::vec3(100, VXT_ResetSpot::kLift, 40)), 1e-3f);
  EXPECT_NEAR(rig.car->transform().Forward().x, 1.f, 1e-4f);
}

// The road in these cases: flat at height 0, except a gap from z = -12 to z = -2 behind the
// waypoint at the origin; a post stands on the road at z = 50, across x = -1 to 1.
std::optional<float> Road(const glm::vec3& at) {
  if (at.z > -12.f && at.z < -2.f) return std::nullopt;
  return 0.f;
}
bool Post(const glm::vec3& from, const glm::vec3& direction, float length) {
  return std::fabs(from.x) < 1.5f && direction.z > 0.9f && from.z < 50.f && from.z + length > 50.f;
}

TEST(OpponentResetTest, TheResetSpot) {
  const glm::vec3 waypoint(0, 0.5f, 0), ahead(0, 0.5f, 40);
  const glm::quat sideways = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
  struct Case {
    const char* what;
    glm::vec3 reached;
    std::vector<glm::vec3> others;
    bool has_toward;
    glm::vec3 expected;
  };
  const float lift = VXT_ResetSpot::kLift, back = VXT_ResetSpot::kStepBack;
  const Case cases[] = {
      {"a free waypoint: on the road there", waypoint, {}, true, {0, lift, 0}},
      {"a waypoint high above the road: set down on it, not dropped",
       {0, 4.f, 30},
       {},
       true,
       {0, lift, 30}},
      {"a car on the waypoint: a few car lengths back along the road",
       {0, 0.5f, 20},
       {{1, 0.5f, 20}},
       true,
       {0, lift, 20 - back}},
      {"a car on a road above the waypoint is not in the way",
       waypoint,
       {{0, 8.5f, 0}},
       true,
       {0, lift, 0}},
      {"only a gap behind a taken waypoint: the spot farther back",
       waypoint,
       {{0, 0.5f, 1}},
       true,
       {0, lift, -2 * back}},
      {"taken everywhere: the roomiest spot (beside the farthest one back)",
       {0, 0.5f, 30},
       {{0, 0.5f, 30},
        {0, 0.5f, 30 - back},
        {0, 0.5f, 30 - 2 * back},
        {0, 0.5f, 30 - 3 * back - 4}},
       true,
       {VXT_ResetSpot::kSideStep, lift, 30 - 3 * back}},
      {"a post just ahead of the waypoint: beside it, across the road",
       {0, 0.5f, 45},
       {},
       true,
       {VXT_ResetSpot::kSideStep, lift, 45}},
      {"its front wheels over the edge of a gap: back along the road, past the gap",
       {0, 0.5f, -0.5f},
       {},
       true,
       {0, lift, -0.5f - 2 * back}},
      {"no waypoint ahead: the car's own heading, upright", waypoint, {}, false, {0, lift, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<glm::vec3> toward =
        c.has_toward ? std::optional<glm::vec3>(ahead + glm::vec3(0, 0, c.reached.z))
                     : std::nullopt;
    const VXT_Pose pose =
        VXT_ResetSpot::Choose(c.reached, toward, sideways, c.others, {&Road, &Post});
    EXPECT_LT(glm::distance(pose.position, c.expected), 1e-3f);
    const glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 0.f, 1e-4f);
    if (c.has_toward)
      EXPECT_NEAR(forward.z, 1.f, 1e-4f);
    else
      EXPECT_NEAR(forward.x, 1.f, 1e-4f);
  }
}

}  // namespace
}  // namespace vehicle_test
