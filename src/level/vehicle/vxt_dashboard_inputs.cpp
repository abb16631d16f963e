/*
 * Picks up the player's car from the scene registry once at start, passes reset requests to it,
 * and later records whether a driver component steers it.
 */
#include "level/vehicle/vxt_dashboard_inputs.h"

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(VXT_DashboardInputs)

void VXT_DashboardInputs::Start() {
  // The drift assist drives the player's car; the scene's registry knows which one that is.
  if (VXT_SceneManager* registry = VXT_SceneManager::instance.Get())
    vehicle = registry->activePlayerVehicle.Get();
  // The check waits a second, so a driver component added shortly after the start is still
  // counted.
  Invoke("CheckPlayerCarStatus", 1.f);
}

void VXT_DashboardInputs::ResetTheCar() {
  if (VXT_CarControllerV3* car = vehicle.Get()) car->ResetTheCar(false);
}

void VXT_DashboardInputs::CheckPlayerCarStatus() {
  VXT_CarControllerV3* car = vehicle.Get();
  if (!car) return;
  // Cleared first, so a repeated check can also turn the answer back to false.
  IsAIPlayerCar = false;
  for (const auto& c : car->gameObject().Components())
    if (dynamic_cast<VXT_WaypointDriver*>(c.get())) IsAIPlayerCar = true;
}
