/*
 * Applies the flags set in the layout to the car PlayerZone finds, and ignores other colliders.
 */
#include "level/props/car_triggers.h"

#include "level/car_properties.h"
#include "level/props/player_zone.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(CarTriggers)

void CarTriggers::OnTriggerEnter(engine::Collider& other) {
  CarProperties* props = PlayerZone::Player(other);
  if (!props) return;
  if (IsWingsOpen) props->SetWingsState(true);
  if (IsCarRotate)
    if (VXT_CarControllerV3* car = props->Controller()) car->Give360Rotation(true, false);
  // Reached just for the player's car, so an opponent passing first does not use up a one-time
  // trigger.
  if (IsOneTime) gameObject().SetActive(false);
}
