/*
 * Declares the component through which the run reaches its mixer by the shared Instance. The
 * setters and fades take a volume of 0..1 unless their parameter says decibels, while the getters
 * answer in decibels.
 */
#pragma once
// The endless run's own mixer: music ("bgVolume") and everything else ("masterVolume"), in dB.

#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/tween/tween.h"

namespace EndlessRacer {

class SoundsController : public engine::Component {
 public:
  // Filled in Awake, so it is empty before that.
  static inline engine::Ref<SoundsController> Instance;

  engine::AudioMixerPtr masterMixer;
  engine::AudioMixerGroupPtr trafficMixer;
  engine::AudioMixerGroupPtr bgMixer;
  engine::AudioMixerGroupPtr miscMixer;
  engine::AudioMixerGroupPtr UIMixer;
  engine::Ref<engine::AudioSource> randomAudio;
  RECORD_FIELDS(masterMixer, trafficMixer, bgMixer, miscMixer, UIMixer, randomAudio)

  // 20 log10 of the volume held to 0.0001..1: 0 gives -80 dB, 1 gives 0 dB.
  static float ToDecibels(float volume);

  void SetBGSoundFromSettings(float volume);
  void SetOtherSoundsFromSettings(float volume);
  // Returns at once; the tween carries the value to its target over the given seconds.
  void ChangeBgVolume(float volume, float seconds);
  void ChangeMasterVolume(float volume, float seconds);
  // Takes decibels as they are, with no conversion or clamping, so a value from GetMasterVol can
  // be handed straight back.
  void SetMasterVolumeFromSettings(float decibels);
  float GetMasterVol() const;
  float GetBgVol() const;
  void PlayRandomSound(const engine::AudioClipPtr& clip);

  void Awake() override;
  void Start() override;

 private:
  void Set(const char* parameter, float decibels);
  float Get(const char* parameter) const;
  void Fade(const char* parameter, float volume, float seconds, engine::Tween& slot);
  // Separate slots let music and master fade at the same time.
  engine::Tween bg_fade_, master_fade_;
};

}  // namespace EndlessRacer
