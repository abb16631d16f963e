/*
 * Trigger entry and exit both end in Flag, which writes the state of the player's car for ramps
 * only.
 */
#include "modes/stunts/stunt_path.h"

#include "level/car_collider.h"
#include "level/car_properties.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(StuntPath)

void StuntPath::OnTriggerEnter(engine::Collider& other) {
  Flag(other, true);
}

void StuntPath::OnTriggerExit(engine::Collider& other) {
  Flag(other, false);
}

void StuntPath::Flag(engine::Collider& other, bool inside) {
  // Other colliders leave the flag as it was.
  if (!IsRamp || !car_collider::IsPlayer(other)) return;
  if (CarProperties* car = CarProperties::_CarProperties.Get()) car->IsInStuntPathArea = inside;
}
