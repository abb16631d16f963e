// Opponents reset along their driver's route: a stuck one goes back to its last waypoint, a
// reset asked for by the game to the waypoint before the current one.

#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

class RouteDriver : public engine::Component, public VXT_WaypointDriver {
 public:
  std::optional<glm::vec3> CurrentWaypoint() const override { return glm::vec3(100, 0, 40); }
  std::optional<glm::vec3> PreviousWaypoint() const override { return glm::vec3(100, 0, 0); }
  glm::vec3 LastWayPointPosition() const override { return glm::vec3(100, 0, 10); }
};

TEST(OpponentResetTest, ResetsFollowTheDriversRoute) {
  Rig rig;
  ASSERT_NE(rig.SpawnCar(), nullptr);
  rig.car->IsPlayer = false;
  rig.car->IsOpponentAI = true;
  rig.car->gameObject().AddComponent<RouteDriver>();
  rig.Frames(5);
  rig.car->ResetTheCar(true);
  EXPECT_NEAR(glm::distance(rig.body->Position(), glm::vec3(100, 4, 0)), 0.f, 1e-4f);
  EXPECT_NEAR(rig.car->transform().Forward().z, 1.f, 1e-4f);
  EXPECT_TRUE(rig.car->canControl);  // an opponent keeps driving
  // Stuck on its roof (attitude hold off): after 3 s it is put back at its last waypoint.
  rig.body->SetPosition(glm::vec3(0, 0.8f, 0));
  rig.body->SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
  rig.car->RotationClampDelay = 1000;
  int frames = 0;
  while (rig.body->Position().x < 50.f && frames < 400) {
    rig.Frames(1);
    ++frames;
  }
  EXPECT_GT(frames * kStep, 3.f);
  EXPECT_NEAR(glm::distance(rig.body->Position(), glm::vec3(100, 3, 10)), 0.f, 1e-4f);
}

}  // namespace
}  // namespace vehicle_test
