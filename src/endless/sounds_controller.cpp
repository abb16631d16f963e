/*
 * Sets two mixer parameters in decibels, either at once or through a fade. Start applies the
 * volumes of the player's profile, if there is one, and later changes go through the same Set.
 * Each parameter has its own tween, and a new value or fade kills the old one first, so a running
 * fade cannot overwrite it.
 */
#include "endless/sounds_controller.h"

#include <algorithm>
#include <cmath>

#include "data/economy_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(EndlessRacer::SoundsController)

namespace EndlessRacer {

namespace {
constexpr const char* kMaster = "masterVolume";
constexpr const char* kBg = "bgVolume";
}  // namespace

float SoundsController::ToDecibels(float volume) {
  // The lower bound keeps log10 away from zero, where it has no finite value. A volume of 0.5
  // gives about -6 dB and 0.1 gives -20 dB.
  return 20.f * std::log10(std::clamp(volume, 0.0001f, 1.f));
}

void SoundsController::Awake() {
  Instance = this;
}

void SoundsController::Start() {
  if (EconomyManager* profile = EconomyManager::instance.Get()) {
    SetBGSoundFromSettings(profile->MusicVolume());
    SetOtherSoundsFromSettings(profile->SoundVolume());
  }
}

void SoundsController::Set(const char* parameter, float decibels) {
  if (!masterMixer) {
    engine::Log::Errorf("Endless: SoundsController has no mixer; '{}' is not set", parameter);
    return;
  }
  masterMixer->SetFloat(parameter, decibels);
}

float SoundsController::Get(const char* parameter) const {
  float db = 0;
  // With no mixer the answer stays 0 dB, which means full volume, not silence.
  if (masterMixer) masterMixer->GetFloat(parameter, db);
  return db;
}

void SoundsController::SetBGSoundFromSettings(float volume) {
  bg_fade_.Kill();
  Set(kBg, ToDecibels(volume));
}

void SoundsController::SetOtherSoundsFromSettings(float volume) {
  master_fade_.Kill();
  Set(kMaster, ToDecibels(volume));
}

void SoundsController::Fade(const char* parameter, float volume, float seconds,
                            engine::Tween& slot) {
  slot.Kill();
  // The fade moves through decibels, not through the 0..1 volume: between 1 and 0.01 (0 and -40
  // dB) it passes -20 dB, a volume of 0.1. The lambdas keep the name pointer, which is fine for
  // the constants above as they live as long as the program.
  slot = engine::Tweens::To(
      this, [this, parameter] { return Get(parameter); },
      [this, parameter](float db) { Set(parameter, db); }, ToDecibels(volume), seconds);
}

void SoundsController::ChangeBgVolume(float volume, float seconds) {
  Fade(kBg, volume, seconds, bg_fade_);
}

void SoundsController::ChangeMasterVolume(float volume, float seconds) {
  Fade(kMaster, volume, seconds, master_fade_);
}

void SoundsController::SetMasterVolumeFromSettings(float decibels) {
  master_fade_.Kill();
  Set(kMaster, decibels);
}

float SoundsController::GetMasterVol() const {
  return Get(kMaster);
}

float SoundsController::GetBgVol() const {
  return Get(kBg);
}

void SoundsController::PlayRandomSound(const engine::AudioClipPtr& clip) {
  if (randomAudio && clip) randomAudio->PlayOneShot(clip);
}

}  // namespace EndlessRacer
