// Which waypoints the driver counts as reached, on the flat test ground.

#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vehicle_test_world.h"
#include "modes/vxt_ai_car_controller.h"

namespace vehicle_test {
namespace {

// A car that fell off a raised road drives on beneath it. The waypoints up there are within
// their radius of it in a straight line, yet it has not reached them: counting them sent the
// car on along the route (and put it back further on than it ever got).
TEST(DriverWaypointLevelTest, AWaypointCountsOnlyForACarLevelWithIt) {
  struct Case {
    float waypoint_height;
    bool reached;
  };
  for (const Case c : {Case{0.5f, true}, Case{2.f, true}, Case{7.f, false}}) {
    SCOPED_TRACE(c.waypoint_height);
    Rig r;
    ASSERT_NE(r.SpawnCar(), nullptr);
    engine::GameObject& route = r.world.CreateObject("Route");
    auto* container = route.AddComponent<VXT_AIWaypointsContainer>();
    for (float z : {12.f, 80.f}) {
      engine::GameObject& g = r.world.CreateObject("Waypoint", &route.transform());
      g.transform().SetPosition(glm::vec3(0.f, c.waypoint_height, z));
      auto* w = g.AddComponent<VXT_Waypoint>();
      w->radius = 10.f;
      w->targetSpeed = 40.f;
      container->waypoints.emplace_back(w);
    }
    auto* driver = r.car->gameObject().AddComponent<VXT_AICarController>();
    driver->waypointsContainer = container;
    driver->useRaycasts = false;
    driver->SetAutopilot(true);  // the route's own waypoints, as an opponent drives them
    r.Frames(50);                // settle on the ground
    r.body->SetVelocity(glm::vec3(0.f, 0.f, 10.f));
    r.Frames(150);  // past the first waypoint, well short of the second
    EXPECT_EQ(driver->totalWaypointPassed, c.reached ? 1 : 0);
  }
}

}  // namespace
}  // namespace vehicle_test
