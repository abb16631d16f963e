/*
 * Holds IsInsideCircularTunnel true on the player's car from entering the trigger until leaving
 * it.
 */
#include "level/props/circular_ramp.h"

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/props/player_zone.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(CircularRamp)

void CircularRamp::OnTriggerEnter(engine::Collider& other) {
  CarProperties* props = PlayerZone::Player(other);
  if (!props) return;
  // Set before the event is raised, so a listener that checks the flag finds the car already
  // inside.
  props->IsInsideCircularTunnel = true;
  if (EventManager* hub = EventManager::instance.Get())
    if (hub->OnWrongPathWarningEnd) hub->OnWrongPathWarningEnd.Invoke();
}

void CircularRamp::OnTriggerExit(engine::Collider& other) {
  if (CarProperties* props = PlayerZone::Player(other)) props->IsInsideCircularTunnel = false;
}
