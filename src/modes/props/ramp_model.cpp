/*
 * Flags the player's car as inside a ramp between trigger enter and exit, and switches the ramp
 * together with its nitro.
 */
#include "modes/props/ramp_model.h"

#include "level/car_properties.h"
#include "level/props/player_zone.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(RampModel)

void RampModel::OnTriggerEnter(engine::Collider& other) {
  if (CarProperties* props = PlayerZone::Player(other)) props->IsInsideRamp = true;
}

void RampModel::OnTriggerExit(engine::Collider& other) {
  if (CarProperties* props = PlayerZone::Player(other)) props->IsInsideRamp = false;
}

void RampModel::SetShown(bool shown) {
  gameObject().SetActive(shown);
  // The pickups are switched one by one through their own references, so they need not be children
  // of the ramp; empty entries are skipped.
  for (const auto& nitro : AssociatedNitro)
    if (nitro) nitro->SetActive(shown);
}
