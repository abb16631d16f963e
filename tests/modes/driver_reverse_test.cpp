// The driver on a car rolling backwards in reverse gear, on the flat test ground.

#include <algorithm>

#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vehicle_test_world.h"
#include "modes/vxt_ai_car_controller.h"

namespace vehicle_test {
namespace {

class DriverReverseTest : public VehicleWorld {};

// A spin leaves a car rolling backwards in reverse gear while its driver brakes for the bend
// ahead. In reverse the driver's brake is the car's throttle, and the gearbox shifts up only once
// the car rolls back slowly: the car reversed ever faster, away from its route, until it hit a
// wall. It must stop and be put in a forward gear.
TEST_F(DriverReverseTest, ACarRollingBackInReverseGearIsStoppedAndShiftedForward) {
  ASSERT_NE(SpawnCar(), nullptr);
  engine::GameObject& route = world.CreateObject("Route");
  auto* container = route.AddComponent<VXT_AIWaypointsContainer>();
  for (float z : {15.f, 45.f}) {
    engine::GameObject& g = world.CreateObject("Waypoint", &route.transform());
    g.transform().SetPosition(glm::vec3(0.f, 0.5f, z));
    auto* w = g.AddComponent<VXT_Waypoint>();
    w->radius = 10.f;
    w->targetSpeed = 0.f;  // the driver brakes hard all the way
    container->waypoints.emplace_back(w);
  }
  auto* driver = car->gameObject().AddComponent<VXT_AICarController>();
  driver->waypointsContainer = container;
  driver->useRaycasts = false;
  Frames(50);  // settle on the ground
  body->SetVelocity(glm::vec3(0.f, 0.f, -15.f));
  car->direction = -1;
  float slowest = 15.f;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    const float back = -ForwardSpeed();
    ASSERT_LE(back, 15.5f) << "reversing faster after " << i << " frames";
    slowest = std::min(slowest, back);
  }
  EXPECT_LT(slowest, 1.f);
  EXPECT_EQ(car->direction, 1);
}

}  // namespace
}  // namespace vehicle_test
