/*
 * Builds short mono waves by generating a tone or white noise, shaping it with filters and an
 * envelope, and mixing layers together. One-shot sounds take their loudness curve mostly from Hit,
 * while the loops are closed by SteadyLoop for tones and MakeLoop for noise. Noise comes from the
 * caller's generator, passed by reference. Levels here are relative, because main normalises each
 * finished clip to its own peak.
 */
#include "sound_kit.h"

#include <cmath>
#include <numbers>

namespace clip_synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

}  // namespace

Wave Blip(float hz, float seconds, Shape shape, float tau, float duty) {
  Wave w = Tone(seconds, hz, shape, duty);
  Envelope(w, [tau](float t) { return Hit(t, tau); });
  return w;
}

Wave Melody(std::initializer_list<std::pair<float, float>> notes, Shape shape, float tau,
            float duty) {
  Wave out;
  float at = 0;
  for (const auto& [midi, seconds] : notes) {
    // Each note is rendered 4 tau longer than its slot and rings on under the next. With 0.1 s
    // notes and tau 0.05, each lasts 0.3 s but the second starts at 0.1 s.
    Wave n = Blip(NoteHz(midi), seconds + 4 * tau, shape, tau, duty);
    Mix(out, n, 1, at);
    at += seconds;
  }
  return out;
}

Wave Bell(float hz, float seconds, float tau) {
  Wave out = Silence(seconds);
  // Columns are frequency ratio, level and decay factor; higher partials are quieter and die
  // sooner.
  const float partials[][3] = {
      {1.f, 1.f, 1.f}, {2.76f, 0.5f, 0.6f}, {5.4f, 0.25f, 0.35f}, {8.93f, 0.12f, 0.2f}};
  for (const auto& p : partials) {
    // Partials near half the sample rate would alias, so they are dropped: at 22050 Hz the limit
    // is about 9922 Hz, and a 1200 Hz bell loses its 8.93 partial (10716 Hz).
    if (hz * p[0] > 0.45f * kRate) continue;
    Wave w = Tone(seconds, hz * p[0], Shape::Sine);
    const float level = p[1], decay = tau * p[2];
    Envelope(w, [level, decay](float t) { return level * Hit(t, decay, 0.001f); });
    Mix(out, w);
  }
  return out;
}

Wave Burst(Noise& noise, float seconds, float lp_hz, float hp_hz, float tau) {
  Wave w = noise.White(seconds);
  if (lp_hz > 0) LowPass(w, lp_hz);
  if (hp_hz > 0) HighPass(w, hp_hz);
  Envelope(w, [tau](float t) { return Hit(t, tau, 0.001f); });
  return w;
}

Wave Sweep(float seconds, float f0, float f1, Shape shape, float duty) {
  // Equal times give equal ratios: 200 to 800 Hz passes 400 Hz at the halfway point. Both
  // frequencies must be above zero.
  return Tone(
      seconds, [=](float t) { return f0 * std::pow(f1 / f0, t / seconds); }, shape, duty);
}

Wave Thump(float seconds, float f0, float f1, float tau) {
  Wave w = Tone(
      seconds, [=](float t) { return f1 + (f0 - f1) * std::exp(-t / (0.3f * tau)); }, Shape::Sine);
  Envelope(w, [tau](float t) { return Hit(t, tau, 0.001f); });
  return w;
}

Wave Knock(Noise& noise, float hz, float tau, float q) {
  Wave w = noise.White(6 * tau + 0.01f);
  // The envelope comes before the filter, unlike in Burst: the brief tick sets the resonance
  // ringing, and shaping afterwards would cut that ring off.
  Envelope(w, [](float t) { return Hit(t, 0.002f, 0.0002f); });
  BandPass(w, hz, q);
  Wave ring = Tone(6 * tau + 0.01f, hz, Shape::Sine);
  Envelope(ring, [tau](float t) { return 0.05f * Hit(t, tau, 0.0005f); });
  Mix(w, ring);
  return w;
}

Wave Whoosh(Noise& noise, float seconds, float f0, float f1, float q) {
  Wave w = noise.White(seconds);
  BandPass(
      w,
      [=](float t) {
        const float x = std::sin(std::numbers::pi_v<float> * t / seconds);  // 0 -> 1 -> 0
        // The centre reaches f1 at mid-length, just as the loudness peaks, and returns to f0 at
        // the end.
        return f0 * std::pow(f1 / f0, x);
      },
      q);
  Envelope(w, [seconds](float t) {
    const float x = t / seconds;
    return std::pow(std::sin(std::numbers::pi_v<float> * x), 2.f);
  });
  return w;
}

Wave EngineLoop(Noise& noise, float base_hz, float bright_hz, float grit, float seconds) {
  Wave tonal = SteadyLoop(seconds, [&](float s) {
    Wave w = Tone(s, base_hz, Shape::Saw);
    Mix(w, Tone(s, base_hz / 2, Shape::Square, 0.3f), 0.45f);
    Mix(w, Tone(s, base_hz * 2, Shape::Sine), 0.25f);
    Mix(w, Tone(s, base_hz * 3, Shape::Square, 0.15f), 0.12f);
    LowPass(w, bright_hz, 1.1f);
    return w;
  });
  // Combustion noise, pulsing with the firing rate.
  Wave rough = noise.White(seconds + 0.1f);
  LowPass(rough, bright_hz * 0.8f);
  Envelope(rough, [base_hz](float t) { return 0.5f + 0.5f * std::sin(kTwoPi * base_hz * t); });
  Wave rough_loop = MakeLoop(rough, seconds, 0.1f);
  // Filtering changes the levels, so both layers are brought to peak 1 first; that makes 0.35 a
  // real proportion.
  Normalize(tonal, 1);
  Normalize(rough_loop, 1);
  Mix(tonal, rough_loop, 0.35f);
  Drive(tonal, grit);
  return tonal;
}

Wave NoiseLoop(Noise& noise, float seconds, float lp_hz, float hp_hz, float q) {
  // The extra 0.25 s covers the 0.2 s handed to MakeLoop beyond the loop's own length.
  Wave w = noise.White(seconds + 0.25f);
  if (lp_hz > 0) LowPass(w, lp_hz, q);
  if (hp_hz > 0) HighPass(w, hp_hz, q);
  return MakeLoop(w, seconds, 0.2f);
}

}  // namespace clip_synth
