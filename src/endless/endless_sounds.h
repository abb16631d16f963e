#pragma once
// The run's calls into the game's sound service and haptic patterns; each is skipped when the
// service is not in the scene.

#include "presentation/sound_enums.h"

namespace EndlessRacer {

struct EndlessSounds {
  // A table sound at volume scale 1 without looping.
  static void Play(SoundNames name, SoundType type);
  static void Stop(SoundType type);
  static void MuteMusic(bool muted);
  static void Click() { Play(SoundNames::Click, SoundType::Effect); }
  // Light, light, then a gap of `gap` seconds; medium, heavy, then the gap.
  static void LightPattern(float gap);
  static void HeavyPattern(float gap);
};

}  // namespace EndlessRacer
