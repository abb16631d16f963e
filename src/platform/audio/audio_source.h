#pragma once
// A sound source on an object: one clip that plays, loops, pauses and stops, plus any number of
// one-shots on top. Playback advances on real (unscaled) time in the audio system, so a paused
// game (time scale 0) still hears its menus; a source that is disabled or whose object is
// deactivated stops, and plays again on enable when `playOnAwake` is set.
//
// Volumes multiply: volume x one-shot scale x mixer groups x listener volume x distance, with
// `mute` giving silence while playback runs on. `spatialBlend` 0 is flat 2D sound; 1 fades with
// distance (minDistance / distance, held between the two distances) and pans to the listener.
// Pitch is clamped to 0..3; 2 plays a clip in half the time, an octave up.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_event.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/audio/voice_state.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  float dopplerLevel = 1;  // kept for the game's settings; the mixer applies no doppler shift
  bool ignoreListenerPause = false;
  AudioMixerGroupPtr outputAudioMixerGroup;
  RECORD_FIELDS(clip, volume, pitch, loop, mute, playOnAwake, spatialBlend, minDistance,
                maxDistance, dopplerLevel, ignoreListenerPause, outputAudioMixerGroup)

  // From the start (or from the time set while stopped); cuts off what the clip was playing.
  // A disabled source, or one without a clip, plays nothing.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once over whatever the source is playing, at volume x `volumeScale`.
  void PlayOneShot(AudioClipPtr one_shot, float volumeScale = 1);

  // The source's own clip is playing (not paused, not finished; one-shots do not count).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);
  std::size_t OneShotCount() const { return one_shots_.size(); }

  // Audio system side.
  bool HasVoices() const { return main_.has_value() || !one_shots_.empty(); }
  // How many voices CollectVoices would list.
  std::size_t VoiceCount() const { return (MainSounds() ? 1 : 0) + one_shots_.size(); }
  // Moves playback on by `seconds` of real time; ends finished voices. Inline for the common
  // source, its own clip playing and no one-shot on top: the audio system drives every source
  // each frame.
  void Advance(float seconds) {
    if (!paused_ && one_shots_.empty() && MainSounds()) {
      if (!Step(*main_, seconds, loop)) main_.reset();
      return;
    }
    AdvanceAll(seconds);
  }
  // Appends this source's voices with the per-source gains the system worked out.
  void CollectVoices(float gain_left, float gain_right, float low_pass_hz, float high_pass_hz,
                     std::vector<VoiceState>& out) const;
  float EffectivePitch() const {
    return std::isnan(pitch) ? 0.f : std::clamp(pitch, 0.f, kMaxPitch);
  }
  // volume x mute x mixer group, before listener and distance.
  float EffectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The main voice is heard only while it still plays the source's clip.
  bool MainSounds() const { return main_ && main_->clip == clip; }
  struct Voice {
    std::uint64_t id = 0;
    AudioClipPtr clip;
    double position = 0;  // clip frames
    std::uint32_t seek = 0;
    float scale = 1;
  };
  static constexpr float kMaxPitch = 3.f;
  // Playback within this many frames of the end counts as finished (float frame steps).
  static constexpr double kEndSlack = 1e-3;
  static std::uint64_t NextVoiceId();
  bool Step(Voice& voice, double seconds, bool looping) const {
    const double frames = static_cast<double>(voice.clip->samples());
    voice.position += seconds * voice.clip->frequency() * EffectivePitch();
    if (voice.position < frames - kEndSlack) return true;
    if (!looping) return false;
    voice.position = std::fmod(voice.position, frames);
    return true;
  }
  void AdvanceAll(float seconds);
  void Emit(AudioEvent::Kind kind, const AudioClip* played, float scale) const;
  void Track();

  std::optional<Voice> main_;
  std::vector<Voice> one_shots_;
  bool paused_ = false;
  double start_seconds_ = 0;  // where the next Play starts
};

}  // namespace engine
