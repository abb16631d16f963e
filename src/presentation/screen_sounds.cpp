/*
 * Passes a sound request to the world's linked ScreenSounds if there is one, and otherwise to the
 * SoundManager instance; with neither, the request is silently dropped.
 */
#include "presentation/screen_sounds.h"

#include "presentation/sound_manager.h"

void ScreenSounds::Play(SoundNames sound, SoundType source, float scale) {
  if (ScreenSounds* recorder = engine::WorldLink<ScreenSounds>::Get()) {
    recorder->PlaySound(sound, source, scale);
    return;
  }
  if (SoundManager* service = SoundManager::Instance.Get())
    service->PlaySound(sound, source, scale, false);
}

void ScreenSounds::Stop(SoundType source) {
  if (ScreenSounds* recorder = engine::WorldLink<ScreenSounds>::Get()) {
    recorder->StopSound(source);
    return;
  }
  if (SoundManager* service = SoundManager::Instance.Get()) service->StopSound(source);
}
