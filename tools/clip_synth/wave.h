#pragma once
// The clip synthesiser's sample buffers and the operations the recipes are built from. Every
// clip is mono at 22050 Hz; time-varying parameters are functions of seconds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace clip_synth {

inline constexpr int kRate = 22050;
using Wave = std::vector<float>;
using Curve = std::function<float(float seconds)>;

std::size_t SamplesFor(float seconds);
float SecondsOf(const Wave& w);
Wave Silence(float seconds);

enum class Shape { Sine, Square, Saw, Triangle };

// An oscillator whose frequency (Hz) and, for squares, duty cycle follow curves. Squares and
// saws are band-limited at their edges so high notes do not alias into hiss.
Wave Tone(float seconds, const Curve& hz, Shape shape, float duty = 0.5f, float phase = 0);
inline Wave Tone(float seconds, float hz, Shape shape, float duty = 0.5f) {
  return Tone(
      seconds, [hz](float) { return hz; }, shape, duty);
}

// Multiplies by a gain curve.
void Envelope(Wave& w, const Curve& gain);
// Attack, decay to sustain, release over the last `release` seconds.
float Adsr(float t, float length, float attack, float decay, float sustain, float release);
// A hit: a short rise, then exponential decay with time constant `tau`.
float Hit(float t, float tau, float attack = 0.002f);

// Two-pole state-variable filters; cutoff and resonance (Q) may move.
void LowPass(Wave& w, const Curve& hz, float q = 0.707f);
void HighPass(Wave& w, const Curve& hz, float q = 0.707f);
void BandPass(Wave& w, const Curve& hz, float q);
inline void LowPass(Wave& w, float hz, float q = 0.707f) {
  LowPass(
      w, [hz](float) { return hz; }, q);
}
inline void HighPass(Wave& w, float hz, float q = 0.707f) {
  HighPass(
      w, [hz](float) { return hz; }, q);
}
inline void BandPass(Wave& w, float hz, float q) {
  BandPass(
      w, [hz](float) { return hz; }, q);
}

// Adds `src` x gain into `dst` starting at `at` seconds, growing `dst` as needed.
void Mix(Wave& dst, const Wave& src, float gain = 1, float at = 0);
// Adds with wrap-around: what runs past the end comes in again at the start (seamless loops).
void MixWrapped(Wave& dst, const Wave& src, float gain, float at);
// Scales to the given peak (no change for silence).
void Normalize(Wave& w, float peak);
// Soft saturation for grit (engines, crashes).
void Drive(Wave& w, float amount);
// Short fades at the ends of one-shots so they never start or stop on a click.
void FadeEnds(Wave& w, float in_seconds, float out_seconds);
// Drops the near-silent tail of a one-shot (below `floor` of full scale), ending on a short fade.
void TrimTail(Wave& w, float floor = 0.002f);
// Cuts `w` to `seconds` and crossfades the part past the cut into the head, so the result
// loops without a seam. `w` must be at least seconds + fade long. Noise wants an equal-power
// fade; material that repeats itself (tones in step) a linear one, or it swells mid-fade.
Wave MakeLoop(const Wave& w, float seconds, float fade, bool equal_power = true);
// A loop of content that is periodic in `seconds` once filters settle: renders three periods
// and keeps the last, so filter start-up never reaches the loop.
Wave SteadyLoop(float seconds, const std::function<Wave(float seconds)>& render);

// Seeded white noise in -1..1 (xorshift), one stream per clip so clips do not depend on order.
class Noise {
 public:
  explicit Noise(std::uint64_t seed);
  float Next();
  // Uniform in [lo, hi).
  float Range(float lo, float hi);
  Wave White(float seconds, float level = 1);

 private:
  std::uint64_t state_;
};

std::uint64_t SeedOf(const char* name);
// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
float NoteHz(float midi);

}  // namespace clip_synth
