/*
 * Forwards requests for sound, camera shake, screen effects, particles and light trails to the
 * level's managers. Each method looks its manager up at the moment of the call and keeps no
 * pointer, so a manager may come or go between calls. When it is missing, actions are dropped and
 * queries return a fixed fallback.
 */
#include "level/effects/level_presentation_link.h"

#include "level/checkpoints/fake_drift.h"
#include "level/effects/effects_manager.h"
#include "level/effects/lights_manager.h"
#include "level/effects/particles_manager.h"
#include "presentation/camera_shake.h"
#include "presentation/sound_enums.h"
#include "presentation/sound_manager.h"

bool LevelPresentationLink::HasSoundService() const {
  return SoundManager::Instance.Get() != nullptr;
}

float LevelPresentationLink::SoundVolume() const {
  SoundManager* s = SoundManager::Instance.Get();
  return s ? s->SoundVolume : 1.f;
}

float LevelPresentationLink::EngineVolumePercentageDecrease() const {
  SoundManager* s = SoundManager::Instance.Get();
  return s ? s->EngineVolumePercentageDecrease : 1.f;
}

void LevelPresentationLink::PlaySound(std::string_view sound_name, int sound_type, float volume,
                                      bool loop) {
  SoundManager* s = SoundManager::Instance.Get();
  // The sound arrives as text and is matched against the names of the SoundNames enum; an unknown
  // name plays nothing. The sound type is cast without a check, so the caller has to pass a valid
  // SoundType value.
  int id = 0;
  if (!s || !EnumInfoOf(SoundNames{}).ValueOf(sound_name, &id)) return;
  s->PlaySound(static_cast<SoundNames>(id), static_cast<SoundType>(sound_type), volume, loop);
}

void LevelPresentationLink::AddCarSound(engine::AudioSource* source) {
  if (SoundManager* s = SoundManager::Instance.Get()) s->AddCarSound(source);
}

bool LevelPresentationLink::HasCameraShake() const {
  return CameraShake::Instance.Get() != nullptr;
}

// Checks for the shaker itself, so calling HasCameraShake first is optional.
void LevelPresentationLink::ShakeCamera(float speed, bool nitro) {
  if (CameraShake* c = CameraShake::Instance.Get()) c->ShakeCamera(speed, nitro);
}

void LevelPresentationLink::Effect(VXT_ScreenEffect effect) {
  EffectsManager* fx = EffectsManager::instance.Get();
  if (!fx) return;
  // There is no default case: a value without a case here does nothing, so a new effect needs its
  // own entry.
  switch (effect) {
    case VXT_ScreenEffect::StartNitro:
      fx->StartNitro();
      break;
    case VXT_ScreenEffect::StopNitro:
      fx->StopNitro();
      break;
    case VXT_ScreenEffect::ShowNitroFilledUpParticle:
      fx->ShowNitroFilledUpParticle();
      break;
    case VXT_ScreenEffect::PlaySpeedParticle:
      fx->PlaySpeedParticle();
      break;
    case VXT_ScreenEffect::StopSpeedParticle:
      fx->StopSpeedParticle();
      break;
    case VXT_ScreenEffect::PlayHighSpeedParticle:
      fx->PlayHighSpeedParticle();
      break;
    case VXT_ScreenEffect::StopHighSpeedParticle:
      fx->StopHighSpeedParticle();
      break;
    case VXT_ScreenEffect::EnableSpeedVignette:
      fx->EnableSpeedVignette();
      break;
    case VXT_ScreenEffect::DisableSpeedVignette:
      fx->DisableSpeedVignette();
      break;
  }
}

void LevelPresentationLink::CarResetParticles() {
  if (ParticlesManager* p = ParticlesManager::OfPlayer()) p->PlayCarResetParticles();
}

void LevelPresentationLink::PlayFuelParticles(bool with_sound) {
  if (ParticlesManager* p = ParticlesManager::OfPlayer()) p->PlayFuelParticles(with_sound);
}

void LevelPresentationLink::ClearLightTrails() {
  if (LightsManager* l = LightsManager::instance.Get()) l->ClearTrails();
}

int LevelPresentationLink::CurrentRoad() const {
  FakeDrift* drift = FakeDrift::Instance.Get();
  // The road crosses the link as a plain int, so its meaning depends on the numbering of RoadType;
  // None also covers a level without a FakeDrift.
  return static_cast<int>(drift ? drift->currentRoad : RoadType::None);
}
