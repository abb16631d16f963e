#pragma once
// Small helpers every menu panel uses: a sound on the effects channel, a design event, the live
// managers, showing an object that may be unset.

#include <string>

#include "platform/core/ref.h"

enum class SoundNames : int;
class EconomyManager;
class ScriptableobjectManager;
class EventManager;
namespace engine {
class GameObject;
}

namespace Menu {

void PlayEffect(SoundNames name);
void DesignEvent(const std::string& name);
void SetActive(const engine::Ref<engine::GameObject>& object, bool on);

EconomyManager* Economy();
ScriptableobjectManager* Store();
EventManager* Hub();

}  // namespace Menu
