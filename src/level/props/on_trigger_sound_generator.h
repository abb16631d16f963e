#pragma once
// A sound the player car sets off the first time it drives through (skittles, pool balls).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "presentation/sound_enums.h"

class OnTriggerSoundGenerator : public engine::Component {
 public:
  SoundNames SoundName = SoundNames::BowlingPin;
  bool IsDone = false;
  RECORD_FIELDS(SoundName, IsDone)

  void OnTriggerEnter(engine::Collider& other) override;
};
