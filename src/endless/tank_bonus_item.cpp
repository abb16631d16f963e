/*
 * Plays the pickup effect, hides the item and raises the bonus events, and also hides an item left
 * far behind.
 */
#include "endless/tank_bonus_item.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(EndlessRacer::TankBonusItem)

namespace EndlessRacer {

void TankBonusItem::BonusItemHasBeenPicked() {
  BonusCollectionEffect.DoEffectAndSound(transform());
  gameObject().SetActive(false);
  RaiseBonusPickedEvent();
}

void TankBonusItem::BonusItemHasBeenExpired() {
  RaiseBonusEndEvent();
}

void TankBonusItem::Update() {
  // With the reference at z = 500, the item goes off below z = 400.
  if (reference && transform().Position().z < reference->transform().Position().z - 100.f)
    gameObject().SetActive(false);
}

}  // namespace EndlessRacer
