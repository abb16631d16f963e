/*
 * Reports the player's car entering the lit stunt spot through the event hub, and finds the spot's
 * second marker and beacon by child order. The trigger leaves State unchanged, so another entry
 * while it is still ToBePassed invokes the event again.
 */
#include "level/layout/stunt_mode_model.h"

#include "data/event_manager.h"
#include "level/car_collider.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(StuntModeModel)

void StuntModeModel::OnTriggerEnter(engine::Collider& other) {
  // Only the lit spot reacts, so the spots are passed in course order.
  if (State != StuntState::ToBePassed || !car_collider::IsPlayer(other)) return;
  if (EventManager* hub = EventManager::instance.Get()) hub->OnStuntPassed.Invoke();
}

engine::MeshRenderer* StuntModeModel::InnerMarker() const {
  engine::MeshRenderer* marker = EndPointMeshRenderer.Get();
  if (!marker || marker->transform().ChildCount() == 0) return nullptr;
  return marker->transform().Child(0)->gameObject().GetComponent<engine::MeshRenderer>();
}

// Child indices start at 0, so a spot with one child has no beacon.
engine::GameObject* StuntModeModel::NextBeacon() const {
  if (transform().ChildCount() < 2) return nullptr;
  return &transform().Child(1)->gameObject();
}
