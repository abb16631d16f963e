#include "endless/endless_sounds.h"

#include "presentation/sound_manager.h"
#include "presentation/vibration_manager.h"

namespace EndlessRacer {

// Looks up the sound or vibration singleton on each call and forwards to it, so no pointer is held
// from one scene to the next.
void EndlessSounds::Play(SoundNames name, SoundType type) {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySound(name, type, 1.f, false);
}

void EndlessSounds::Stop(SoundType type) {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(type);
}

// Sets just the mute flag on the background source, so unmuting needs no new Play call, and a
// manager without that source is left alone.
void EndlessSounds::MuteMusic(bool muted) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    if (engine::AudioSource* music = sound->BGSource.Get()) music->mute = muted;
}

void EndlessSounds::LightPattern(float gap) {
  if (VibrationManager* v = VibrationManager::Instance.Get()) v->PlayLight(gap);
}

void EndlessSounds::HeavyPattern(float gap) {
  if (VibrationManager* v = VibrationManager::Instance.Get()) v->PlayHapticsHeavy(gap);
}

}  // namespace EndlessRacer
