#pragma once
// Mixes every sounding voice into an interleaved stereo buffer: linear-interpolated resampling
// for the clip's rate and pitch, looping, per-channel gains (smoothed over a few milliseconds
// when they change, so volume moves do not click), one-pole low- and high-pass filters, and a
// limiter on the sum: when the mix would pass kLimit the whole mix is turned down at once by just
// enough, and comes back up over about a sixth of a second, so many sounds starting together
// (a race start: engines, the go chord, a crash) never clip.
//
// Submit (main thread, once a frame) and Render (the sound device's thread) may run at the same
// time: both take the mixer's lock. The mixer keeps its own play cursor per voice between
// frames and takes the game's position only for new voices or after a seek.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class SoftwareMixer : public AudioBackend {
 public:
  explicit SoftwareMixer(int sample_rate = 48000);

  void Submit(std::span<const VoiceState> voices) override;

  // Output frames per second.
  int sampleRate() const;
  void SetSampleRate(int sample_rate);

  // `frames` stereo frames (2 x frames values).
  void Render(float* out, std::size_t frames);
  void Render(std::int16_t* out, std::size_t frames);

  // The highest level the output reaches (a little under full scale).
  static constexpr float kLimit = 0.89f;
  // The limiter's gain now (1 while the mix stays under kLimit).
  float limiterGain() const;

  // Voices held, and those of them still sounding (not paused, not finished).
  std::size_t VoiceCount() const;
  std::size_t SoundingCount() const;

 private:
  struct Voice {
    VoiceState state;
    double cursor = 0;                    // clip frames
    double step = 0;                      // clip frames per output frame
    float gain_left = 0, gain_right = 0;  // current, gliding toward the state's gains
    float step_left = 0, step_right = 0;  // glide per frame
    std::size_t glide_left = 0;           // frames of glide still to go
    float low_a = 0, high_a = 0;          // filter coefficients, 0 when off
    float low_y[2] = {0, 0};
    float high_y[2] = {0, 0};
    bool finished = false;
  };
  void Configure(Voice& v) const;
  void Limit(float* out, std::size_t frames);
  void Mix(Voice& v, float* out, std::size_t frames) const;
  template <int Channels, bool Filtered>
  void MixRun(Voice& v, float* out, std::size_t frames, float& gl, float& gr, float dgl,
              float dgr) const;

  mutable std::mutex mutex_;
  int rate_;
  std::vector<Voice> voices_;
  std::vector<Voice> merged_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
  std::vector<float> scratch_;
  float limiter_gain_ = 1.f;
};

}  // namespace engine
