/*
 * Lets the first hub to wake or be adopted hold `instance`, and announces a hub at most once.
 */
#include "data/event_manager.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(EventManager)

void EventManager::OnInstanceAdopted(EventManager& hub) {
  // Adoption can precede Awake, which calls this again; the flag prevents a second announcement.
  if (hub.announced_) return;
  hub.announced_ = true;
  HubChanged.Invoke(hub);
}

void EventManager::Awake() {
  EventManager* current = instance.Peek();
  if (current && current != this) {
    // First hub wins; the scene's later copy removes itself.
    engine::Object::Destroy(&gameObject());
    return;
  }
  // Set before the announcement, so handlers that read `instance` find this hub.
  instance.Set(this);
  OnInstanceAdopted(*this);
}
