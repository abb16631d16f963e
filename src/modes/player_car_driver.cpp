/*
 * Publishes itself in `Awake` as the world's driver link, through which other code asks for the
 * car's driver.
 */
#include "modes/player_car_driver.h"

#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world_link.h"

REGISTER_COMPONENT(PlayerCarDriver)

void PlayerCarDriver::Awake() {
  engine::WorldLink<PlayerDriverLink>::Set(*this, this);
}

engine::Component* PlayerCarDriver::MakeDriver(engine::GameObject& car) {
  // An existing driver is returned as it is, so repeated calls never add a second one or switch it
  // off.
  if (auto* driver = car.GetComponent<VXT_AICarController>()) return driver;
  auto* driver = car.AddComponent<VXT_AICarController>();
  driver->SetEnabled(false);
  return driver;
}
