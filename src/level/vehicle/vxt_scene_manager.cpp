/*
 * Creates the registry on demand when the scene has none, and swaps the player car with one event
 * per real change.
 */
#include "level/vehicle/vxt_scene_manager.h"

#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(VXT_SceneManager)

VXT_SceneManager& VXT_SceneManager::Instance() {
  if (VXT_SceneManager* m = instance.Get()) return *m;
  engine::GameObject& g = engine::World::Current()->CreateObject("VXT_SceneManager");
  VXT_SceneManager* m = g.AddComponent<VXT_SceneManager>();
  instance.Set(m);
  return *m;
}

void VXT_SceneManager::Awake() {
  if (!instance.Peek()) instance.Set(this);
}

void VXT_SceneManager::SetPlayerVehicle(VXT_CarControllerV3* vehicle) {
  if (activePlayerVehicle.Get() == vehicle) return;
  // Stored before the event, so listeners that look the car up here already find the new one.
  activePlayerVehicle = vehicle;
  OnVehicleChanged.Invoke(vehicle);
}
