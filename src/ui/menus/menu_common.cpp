/*
 * Looks up the live managers at the moment of each call. PlayEffect, DesignEvent and SetActive
 * drop the request when their target is missing, while Economy, Store and Hub hand back a pointer
 * that can be null, so callers test it before use.
 */
#include "ui/menus/menu_common.h"

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/core/game_object.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"

namespace Menu {

void PlayEffect(SoundNames name) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(name, SoundType::Effect, 1, false);
}

void DesignEvent(const std::string& name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

EconomyManager* Economy() {
  return EconomyManager::instance.Get();
}
ScriptableobjectManager* Store() {
  return ScriptableobjectManager::instance.Get();
}
EventManager* Hub() {
  return EventManager::instance.Get();
}

}  // namespace Menu
