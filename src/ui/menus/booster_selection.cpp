/*
 * Matches the booster records of the data store to the panel's cards by index and marks the active
 * ones. Enabling the panel subscribes to the hub's bought and finished events, then refreshes the
 * cards; while it stays enabled, those events only change the highlight of the card whose Type
 * matches. The subscription is tracked by subscribed_, so it is added once and removed only if it
 * was added.
 */
#include "ui/menus/booster_selection.h"

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"
#include "ui/menus/booster_card.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(BoosterSelection)

void BoosterSelection::OnEnable() {
  // With no hub yet the flag stays false, so the next enable tries again.
  if (!subscribed_)
    if (EventManager* hub = Menu::Hub()) {
      hub->OnBoosterBought.Add(this, &BoosterSelection::OnBoosterStart);
      hub->OnBoosterFinish.Add(this, &BoosterSelection::OnBoosterFinished);
      subscribed_ = true;
    }
  Refresh();
}

void BoosterSelection::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (EventManager* hub = EventManager::instance.Peek()) {
    hub->OnBoosterBought.Remove(this, &BoosterSelection::OnBoosterStart);
    hub->OnBoosterFinish.Remove(this, &BoosterSelection::OnBoosterFinished);
  }
}

void BoosterSelection::Refresh() {
  ScriptableobjectManager* store = Menu::Store();
  if (!store || !store->BoostersScriptableObjectData) {
    engine::Log::Error("BoosterSelection: no boosters data for the shop");
    return;
  }
  // Taken by reference because Initialize receives the store's own record, not a copy that ends
  // with this call.
  auto& boosters = store->BoostersScriptableObjectData->_BoosterData;
  if (BoostersCards.size() != boosters.size())
    engine::Log::Errorf("BoosterSelection: {} cards for {} boosters", BoostersCards.size(),
                        boosters.size());
  for (std::size_t i = 0; i < BoostersCards.size() && i < boosters.size(); ++i) {
    BoosterCard* card = BoostersCards[i].Get();
    if (!card) continue;
    // The enum value is the sprite index. With three sprites, a value of 3 gets an empty name
    // instead of reading past the end.
    const auto currency = static_cast<std::size_t>(boosters[i].PurchasingType);
    card->Initialize(boosters[i], currency < BuySprites.size() ? BuySprites[currency] : "");
    Highlight(*card, boosters[i].IsActive);
  }
}

void BoosterSelection::Highlight(BoosterCard& card, bool active) {
  if (auto* image = card.gameObject().GetComponent<engine::Image>())
    image->sprite = active ? SelectedBooster : NotSelectedBooster;
  // An absolute scale, so highlighting a card twice does not enlarge it twice.
  card.transform().SetLocalScale(glm::vec3(active ? 1.1f : 1.f));
}

BoosterCard* BoosterSelection::CardOf(BoosterType type) const {
  for (const auto& ref : BoostersCards)
    if (BoosterCard* card = ref.Get(); card && card->Type == type) return card;
  return nullptr;
}

void BoosterSelection::OnBoosterStart(BoosterType type) {
  if (BoosterCard* card = CardOf(type)) Highlight(*card, true);
}

void BoosterSelection::OnBoosterFinished(BoosterType type) {
  if (BoosterCard* card = CardOf(type)) Highlight(*card, false);
}
