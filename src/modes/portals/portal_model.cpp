/*
 * Reports the player's car to the event hub and leaves the travel to the listener, which decides
 * whether the sequence may start and later calls back `TurnOnThings`.
 */
#include "modes/portals/portal_model.h"

#include "data/event_manager.h"
#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

REGISTER_COMPONENT(PortalModel)

void PortalModel::Start() {
  // A portal that leads nowhere is switched off.
  if (!OutPosition) gameObject().SetActive(false);
}

void PortalModel::OnTriggerEnter(engine::Collider& other) {
  engine::Log::Info("PORTAL TRIGGER:" + other.gameObject().Name());
  // Opponents and loose objects also set off the trigger, so they are filtered out here.
  if (!TrackCar::IsPlayer(other)) return;
  engine::Log::Info("PORTAL ENTERED");
  if (EventManager* hub = EventManager::instance.Get()) hub->OnPortalEnter.Invoke(this);
}

void PortalModel::TurnOnThings() {
  for (const auto& thing : ThingsToTurnOnEnter)
    if (thing) thing->SetActive(true);
}
