/*
 * Hands the item itself to the handlers of the shared start and end events.
 */
#include "endless/bonus_item.h"

namespace EndlessRacer {

void BonusItem::RaiseBonusPickedEvent() {
  if (OnBonusModeStarted) OnBonusModeStarted.Invoke(this);
}

void BonusItem::RaiseBonusEndEvent() {
  if (OnBonusModeEnded) OnBonusModeEnded.Invoke(this);
}

}  // namespace EndlessRacer
