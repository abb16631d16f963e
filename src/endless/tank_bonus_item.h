#pragma once
// The tank pickup: switched off once the camera has left it 100 units behind.

#include "endless/bonus_item.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"

namespace EndlessRacer {

class TankBonusItem : public BonusItem {
 public:
  engine::Ref<engine::GameObject> reference;
  RECORD_FIELDS_WITH_BASE(BonusItem, reference)

  void BonusItemHasBeenPicked() override;
  void BonusItemHasBeenExpired() override;
  void Update() override;
};

}  // namespace EndlessRacer
