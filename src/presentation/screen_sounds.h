#pragma once
// The sounds the game's screens play: a table sound once on a source of the sound service. Tests
// register a recorder in their World in its place; with none registered the calls go to the
// sound service (`SoundManager::Instance`), and are skipped when there is none.

#include "platform/core/world_link.h"
#include "presentation/sound_enums.h"

class ScreenSounds {
 public:
  virtual ~ScreenSounds() = default;
  virtual void PlaySound(SoundNames sound, SoundType source, float scale) = 0;
  virtual void StopSound(SoundType source) = 0;

  static void Play(SoundNames sound, SoundType source, float scale = 1.f);
  static void Stop(SoundType source);
};
