#pragma once
// Small helpers every menu panel uses: a sound on the effects channel, a design event, the live
// managers, showing an object that may be unset.

#include <functional>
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

// Every store write of one purchase (the price taken, the item granted and saved), made as one
// change of the player's data.
void Purchase(const std::function<void()>& writes);
// The balance after paying `price`, kept at 0 and above (the economy-testing switch lets a price
// above the balance through).
int AfterPaying(int balance, int price);

EconomyManager* Economy();
ScriptableobjectManager* Store();
EventManager* Hub();

}  // namespace Menu
