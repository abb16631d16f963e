#pragma once
// A prop's sound: played when the prop shows (`IsOnEnable`) and, with `IsOnCollision`, when the
// player's car hits it (once, unless `IsRepetitive`).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "presentation/sound_enums.h"

class AutoSoundPlayer : public engine::Component {
 public:
  SoundType soundType = SoundType::Effect;
  SoundNames soundName = SoundNames::PropsHitCollisionSound;
  bool IsOnEnable = true;
  bool IsOnCollision = false;
  bool IsRepetitive = false;
  float volume = 1.f;
  RECORD_FIELDS(soundType, soundName, IsOnEnable, IsOnCollision, IsRepetitive, volume)

  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};
