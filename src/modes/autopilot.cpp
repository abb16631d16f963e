/*
 * Switches the player's car between its own controls and an opponent driver component. Set looks
 * up the route waypoint nearest to the car, adds the driver on first use, fills in its route,
 * index and ray settings, and enables it last. The on/off state is kept in the driver component
 * itself, so Driver reads it back from the car instead of from a variable here.
 */
#include "modes/autopilot.h"

#include <limits>

#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "level/layout/vxt_waypoint.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/log.h"

namespace {

// The route with the waypoint nearest to `at`, and the index of the waypoint to head for: the
// nearest one, or the next when the nearest lies behind the car.
bool NearestRoute(const WayPointsManager& points, const glm::vec3& at, const glm::vec3& forward,
                  VXT_AIWaypointsContainer** route, int* index) {
  // The largest float doubles as the mark for "no waypoint found", so route and index are written
  // only when a live waypoint turns up.
  float best = std::numeric_limits<float>::max();
  for (const AIWayPoint& r : points.AIWayPoints) {
    VXT_AIWaypointsContainer* c = r.WayPointsContainer.Get();
    if (!c) continue;
    for (int i = 0; i < static_cast<int>(c->waypoints.size()); ++i) {
      VXT_Waypoint* w = c->waypoints[i].Get();
      if (!w) continue;
      const float d = glm::length(w->transform().Position() - at);
      if (d < best) {
        best = d;
        *route = c;
        *index = i;
      }
    }
  }
  if (best == std::numeric_limits<float>::max()) return false;
  VXT_Waypoint* w = (*route)->waypoints[*index].Get();
  // A negative dot product means the waypoint is behind: 3 units straight back gives -3, and the
  // index moves on by one. The modulo takes the last waypoint to 0, treating the route as a loop.
  if (glm::dot(w->transform().Position() - at, forward) < 0.f)
    *index = (*index + 1) % static_cast<int>((*route)->waypoints.size());
  return true;
}

}  // namespace

VXT_AICarController* Autopilot::Driver() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level || !level->_Car) return nullptr;
  auto* driver = level->_Car->GetComponent<VXT_AICarController>();
  // Switching off leaves the component on the car, so finding one is not enough; its flag decides.
  return driver && driver->Autopilot() ? driver : nullptr;
}

bool Autopilot::Set(bool on, std::string* error) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::GameObject* car = level ? level->_Car.Get() : nullptr;
  if (!car || !level->_CarController) {
    *error = "no player car in the level";
    return false;
  }
  auto* driver = car->GetComponent<VXT_AICarController>();
  if (!on) {
    // Turning off without an active autopilot changes nothing and still succeeds.
    if (driver && driver->Autopilot()) {
      driver->SetAutopilot(false);
      driver->SetEnabled(false);
    }
    return true;
  }
  VXT_AIWaypointsContainer* route = nullptr;
  int index = 0;
  if (!level->_WayPointsManager ||
      !NearestRoute(*level->_WayPointsManager, car->transform().Position(),
                    car->transform().Forward(), &route, &index)) {
    *error = "the level has no opponents' route to drive";
    return false;
  }
  if (!driver) {
    driver = car->AddComponent<VXT_AICarController>();
    // Kept disabled until the route and index below are set, so it does not run without them.
    driver->SetEnabled(false);
  }
  driver->SetAutopilot(true);
  driver->waypointsContainer = route;
  driver->currentWaypointIndex = index;
  driver->stopAfterLap = false;
  if (ScriptableobjectManager* data = ScriptableobjectManager::instance.Get())
    if (data->AIScriptableObjectData) {
      driver->raycastAngle = data->AIScriptableObjectData->Attributes.RaycastAngle;
      driver->raycastLength = data->AIScriptableObjectData->Attributes.RaycastLength;
    }
  driver->SetEnabled(true);
  engine::Log::Infof("Autopilot on: {} from waypoint {}", route->gameObject().Name(), index);
  return true;
}
