#pragma once
// The presentation's answers to the vehicle module in a level: the sound service and camera
// shake, the screen effects of `EffectsManager`, the player car's particles and light trails,
// and the road surface the drift assist last passed. Owned by the level's `EffectsManager`; the
// vehicle link empties itself when that goes.

#include "level/vehicle/vxt_game_link.h"

class LevelPresentationLink : public VXT_PresentationLink {
 public:
  bool HasSoundService() const override;
  float SoundVolume() const override;
  float EngineVolumePercentageDecrease() const override;
  void PlaySound(std::string_view sound_name, int sound_type, float volume, bool loop) override;
  void AddCarSound(engine::AudioSource* source) override;
  bool HasCameraShake() const override;
  void ShakeCamera(float speed, bool nitro) override;
  void Effect(VXT_ScreenEffect effect) override;
  void CarResetParticles() override;
  void PlayFuelParticles(bool with_sound) override;
  void ClearLightTrails() override;
  int CurrentRoad() const override;
};
