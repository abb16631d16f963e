// The autopilot knocked off its line past a waypoint: the route counts the waypoint, but the
// player's lap runs on the checkpoints, and the straight line to the next waypoint would cross
// the next checkpoint's plane wide of its box. The lap then stalled until the car came round
// again. Like a player, the autopilot drives through the box.

#include <cmath>
#include <vector>

#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vehicle_test_world.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/physics/box_collider.h"

namespace vehicle_test {
namespace {

// The checkpoint 40 m ahead across the road, its box 20 m wide, the only one pending; the route's
// waypoints at `route`, the car heading for the second.
struct Course {
  Rig r;
  FakeDrift* drift = nullptr;
  VXT_AICarController* driver = nullptr;

  bool Build(const glm::vec3& car_at, const std::vector<glm::vec3>& route_points) {
    if (!r.SpawnCar("Pipsqueak", car_at)) return false;
    drift = FakeDrift::Instance.Get();
    if (!drift) return false;
    engine::GameObject& gate = r.world.CreateObject("Checkpoint");
    gate.transform().SetPosition(glm::vec3(0.f, 0.f, 40.f));
    auto* box = gate.AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(20.f, 8.f, 3.f));
    box->SetCenter(glm::vec3(0.f, 3.5f, 0.f));
    box->SetTrigger(true);
    gate.AddComponent<VXT_Waypoint>();
    drift->CurrentWaypointToBePassed = {gate.AddComponent<WayPointCheckPoint>()};
    engine::GameObject& passed = r.world.CreateObject("PassedCheckpoint");
    passed.transform().SetPosition(glm::vec3(0.f, 0.f, 5.f));
    drift->LastPassedWayPoint = &passed;
    engine::GameObject& route = r.world.CreateObject("Route");
    auto* container = route.AddComponent<VXT_AIWaypointsContainer>();
    for (const glm::vec3& at : route_points) {
      engine::GameObject& g = r.world.CreateObject("Waypoint", &route.transform());
      g.transform().SetPosition(at);
      auto* w = g.AddComponent<VXT_Waypoint>();
      w->radius = 10.f;
      w->targetSpeed = 60.f;
      container->waypoints.emplace_back(w);
    }
    driver = r.car->gameObject().AddComponent<VXT_AICarController>();
    driver->waypointsContainer = container;
    driver->currentWaypointIndex = 1;
    driver->useRaycasts = false;
    driver->SetAutopilot(true);
    return true;
  }
};

// The waypoint just passed behind the car, the next one far off to the right: heading straight
// for it the car would cross the checkpoint's plane 15 m from its middle.
TEST(AutopilotCheckpointTest, AWaypointPassedWideStillTakesTheCarThroughTheCheckpointBox) {
  Course c;
  ASSERT_TRUE(c.Build(glm::vec3(0.f, 0.45f, 0.f),
                      {glm::vec3(0.f, 0.5f, -10.f), glm::vec3(30.f, 0.5f, 80.f)}));
  c.r.Frames(50);  // settle on the ground
  float crossed_at = NAN;
  for (int i = 0; i < 60 * 10 && std::isnan(crossed_at); ++i) {
    const float before = c.r.car->transform().Position().z;
    c.r.Frames(1);
    const glm::vec3 now = c.r.car->transform().Position();
    if (before < 40.f && now.z >= 40.f) crossed_at = now.x;
  }
  ASSERT_FALSE(std::isnan(crossed_at)) << "the car never reached the checkpoint";
  EXPECT_LT(std::fabs(crossed_at), 10.f);
  EXPECT_EQ(c.drift->WayPointsPassed, 1);
  EXPECT_EQ(c.driver->Resets(), 0);
}

// Knocked wide just before the checkpoint, too late to line up: the car crosses its plane beside
// the box. It is put back at the last checkpoint passed and drives through the box from there.
TEST(AutopilotCheckpointTest, ACarPastTheCheckpointBesideItsBoxIsPutBackToDriveThroughIt) {
  Course c;
  ASSERT_TRUE(c.Build(glm::vec3(22.f, 0.45f, 34.f),
                      {glm::vec3(0.f, 0.5f, -10.f), glm::vec3(22.f, 0.5f, 140.f)}));
  c.r.Frames(20);
  c.r.body->SetVelocity(glm::vec3(0.f, 0.f, 12.f));
  int frames = 0;
  for (; frames < 60 * 15 && c.drift->WayPointsPassed == 0; ++frames) c.r.Frames(1);
  EXPECT_EQ(c.driver->Resets(), 1);
  EXPECT_EQ(c.drift->WayPointsPassed, 1);
  EXPECT_LT(frames, 60 * 6) << "passed only after a detour";
}

}  // namespace
}  // namespace vehicle_test
