#pragma once
// A police car's siren: its lamp material cycles through the emission colours (one per
// `colorChangeInterval`), and its sound plays from the game's start, muted while paused, at the
// sound setting's volume, until the level ends. It sits on the light bar it drives; switching the
// light on shows that bar.

#include <vector>

#include "level/siren_light.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"
#include "platform/render/texture.h"

namespace engine {
class AudioSource;
}

class PoliceSiren : public engine::Component, public SirenLight {
 public:
  engine::Ref<engine::AudioSource> SirenAudio;
  float SirenVolume = 1.f;
  engine::SharedMaterial sirenMaterial;
  std::vector<engine::SharedTexture> emissionTextures;
  std::vector<engine::Color> emissionColors;
  float colorChangeInterval = 1.f;
  int currentColorIndex = 0;
  float timeSinceLastColorChange = 0.f;
  RECORD_FIELDS(SirenAudio, SirenVolume, sirenMaterial, emissionTextures, emissionColors,
                colorChangeInterval, currentColorIndex, timeSinceLastColorChange)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void OnGameStart();
  void OnLevelEnd();
  void OnGamePaused();
  void OnGameResume();
  void OnSoundVolumeChange(float volume);

  void TurnOnLight() override;

 private:
  void Subscribe(bool on);
  float SoundVolume() const;
};
