/*
 * Switches a chosen part of the level's objects on or off as the layout starts. Start does all the
 * switching, going through the listed indices into the level's own list. While enabled, the
 * component also stays subscribed to the game-start event, so OnEnable and OnDisable must stay a
 * matching pair.
 */
#include "level/props/object_toogler.h"

#include "data/event_manager.h"
#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(ObjectToogler)

void ObjectToogler::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnGameStart.Add(this, &ObjectToogler::Toggle);
}

void ObjectToogler::OnDisable() {
  // The hub can already be gone here, so it is looked up again and checked.
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnGameStart.Remove(this, &ObjectToogler::Toggle);
}

void ObjectToogler::Start() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level) return;
  const auto& things = level->ThingsToTurnOff;
  for (int i : Index) {
    // The cast keeps the comparison signed, so -1 is caught as well. With 3 objects, index 3 is
    // logged and skipped, and the remaining indices still apply.
    if (i < 0 || i >= static_cast<int>(things.size())) {
      engine::Log::Errorf(
          "ObjectToogler on {}: index {} is outside the level's {} switchable "
          "objects; skipped",
          transform().Path(), i, things.size());
      continue;
    }
    // Empty entries are passed over silently; an index listed twice just sets the same state
    // again.
    if (engine::GameObject* thing = things[static_cast<std::size_t>(i)].Get())
      thing->SetActive(status);
  }
}
