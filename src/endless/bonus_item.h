#pragma once
// A pickup that starts a bonus mode. Its static events tell the spawner when a bonus starts and
// ends; handlers die with their owners.

#include "endless/particle_sound_pack.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace EndlessRacer {

class BonusItem : public engine::Component {
 public:
  static inline engine::Event<BonusItem*> OnBonusModeStarted;
  static inline engine::Event<BonusItem*> OnBonusModeEnded;

  ParticleSoundPack BonusCollectionEffect;
  RECORD_FIELDS(BonusCollectionEffect)

  virtual void BonusItemHasBeenPicked() = 0;
  virtual void BonusItemHasBeenExpired() = 0;

 protected:
  void RaiseBonusPickedEvent();
  void RaiseBonusEndEvent();
};

}  // namespace EndlessRacer
