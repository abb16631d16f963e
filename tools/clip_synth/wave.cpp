/*
 * Renders short sounds as float buffers. Oscillators and noise create a buffer whose length comes
 * from SamplesFor; filters, envelopes and level changes rewrite it in place, and mixing adds it
 * onto another buffer. Curves are evaluated at sample index over kRate, so time restarts at zero
 * with each buffer. The three filters share one routine that starts from rest on every call, while
 * Noise carries its state from one draw to the next.
 */
#include "wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clip_synth {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Band-limited step correction around a discontinuity (polyBLEP).
float Blep(float t, float dt) {
  // Only phases within one step dt of the wrap are corrected: by -1 at t = 0, rising towards +1
  // just before t = 1. A dt of 0 takes neither branch, so nothing divides by it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}

enum class Mode { Low, Band, High };

void Svf(Wave& w, const Curve& hz, float q, Mode mode) {
  float ic1 = 0, ic2 = 0;
  const float k = 1.f / std::max(q, 0.05f);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The upper limit keeps the argument of tan below pi/2, where g would blow up.
    const float fc = std::clamp(hz(t), 10.f, 0.45f * kRate);
    const float g = std::tan(kPi * fc / kRate);
    const float a1 = 1.f / (1.f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float x = w[i];
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    // ic1 and ic2 carry the filter's memory to the next sample, so the cutoff can move without a
    // reset.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (mode) {
      case Mode::Low:
        w[i] = v2;
        break;
      case Mode::Band:
        w[i] = v1;
        break;
      case Mode::High:
        w[i] = x - k * v1 - v2;
        break;
    }
  }
}

}  // namespace

std::size_t SamplesFor(float seconds) {
  return static_cast<std::size_t>(std::lround(std::max(seconds, 0.f) * kRate));
}

float SecondsOf(const Wave& w) {
  return static_cast<float>(w.size()) / kRate;
}

Wave Silence(float seconds) {
  return Wave(SamplesFor(seconds), 0.f);
}

Wave Tone(float seconds, const Curve& hz, Shape shape, float duty, float phase) {
  Wave w(SamplesFor(seconds));
  double p = phase;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float dt = std::clamp(hz(t) / kRate, 0.f, 0.49f);
    const float ph = static_cast<float>(p);
    float v = 0;
    switch (shape) {
      case Shape::Sine:
        v = std::sin(2 * kPi * ph);
        break;
      case Shape::Saw:
        v = 2 * ph - 1 - Blep(ph, dt);
        break;
      case Shape::Square: {
        float d = std::clamp(duty, 0.05f, 0.95f);
        // Shifting the phase by 1 - d makes the falling edge at ph = d read as 0, where Blep
        // expects a jump.
        v = (ph < d ? 1.f : -1.f) + Blep(ph, dt) - Blep(std::fmod(ph + 1 - d, 1.f), dt);
        v -= 2 * d - 1;  // keep narrow pulses centred
        break;
      }
      case Shape::Triangle:
        v = 4 * std::abs(ph - 0.5f) - 1;
        break;
    }
    w[i] = v;
    // Summing steps instead of computing hz * t keeps the wave continuous while the frequency
    // changes.
    p += dt;
    p -= std::floor(p);
  }
  return w;
}

void Envelope(Wave& w, const Curve& gain) {
  for (std::size_t i = 0; i < w.size(); ++i) w[i] *= gain(static_cast<float>(i) / kRate);
}

float Adsr(float t, float length, float attack, float decay, float sustain, float release) {
  if (t < 0 || t >= length) return 0;
  float level;
  if (t < attack)
    level = t / attack;
  else if (t < attack + decay)
    level = 1 - (1 - sustain) * (t - attack) / decay;
  else
    level = sustain;
  // Release scales whatever level was reached: with sustain 0.5 and release 0.2, 0.1 s before the
  // end gives 0.25. Zero-length stages are skipped, so they never divide.
  const float until_end = length - t;
  if (until_end < release) level *= until_end / release;
  return level;
}

float Hit(float t, float tau, float attack) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

void LowPass(Wave& w, const Curve& hz, float q) {
  Svf(w, hz, q, Mode::Low);
}
void HighPass(Wave& w, const Curve& hz, float q) {
  Svf(w, hz, q, Mode::High);
}
void BandPass(Wave& w, const Curve& hz, float q) {
  Svf(w, hz, q, Mode::Band);
}

void Mix(Wave& dst, const Wave& src, float gain, float at) {
  const std::size_t start = SamplesFor(at);
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

void MixWrapped(Wave& dst, const Wave& src, float gain, float at) {
  // The modulo below needs a non-empty buffer.
  if (dst.empty()) return;
  const std::size_t start = SamplesFor(at);
  for (std::size_t i = 0; i < src.size(); ++i) dst[(start + i) % dst.size()] += gain * src[i];
}

void Normalize(Wave& w, float peak) {
  float max = 0;
  for (float v : w) max = std::max(max, std::abs(v));
  if (max < 1e-9f) return;
  const float g = peak / max;
  for (float& v : w) v *= g;
}

void Drive(Wave& w, float amount) {
  // Dividing by tanh(amount) keeps full scale at full scale while lifting quieter samples: at
  // amount 2, 0.1 becomes about 0.2.
  const float norm = std::tanh(amount);
  for (float& v : w) v = std::tanh(amount * v) / norm;
}

void FadeEnds(Wave& w, float in_seconds, float out_seconds) {
  const std::size_t in = std::min(SamplesFor(in_seconds), w.size());
  const std::size_t out = std::min(SamplesFor(out_seconds), w.size());
  for (std::size_t i = 0; i < in; ++i) w[i] *= static_cast<float>(i) / in;
  for (std::size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= static_cast<float>(i) / out;
}

void TrimTail(Wave& w, float floor) {
  std::size_t end = w.size();
  while (end > 0 && std::abs(w[end - 1]) < floor) --end;
  // Keeps up to 0.01 s past the last loud sample, so the fade falls mostly on the quiet tail when
  // there is one.
  w.resize(std::min(w.size(), end + SamplesFor(0.01f)));
  FadeEnds(w, 0, 0.01f);
}

Wave MakeLoop(const Wave& w, float seconds, float fade, bool equal_power) {
  const std::size_t n = SamplesFor(seconds);
  const std::size_t x = SamplesFor(fade);
  Wave out(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(std::min(n, w.size())));
  out.resize(n, 0.f);
  // At i = 0 the output is exactly w[n], the sample that followed the loop's last one, w[n - 1],
  // so the wrap is continuous. The fade must not be longer than the loop, since out has only n
  // samples.
  for (std::size_t i = 0; i < x && n + i < w.size(); ++i) {
    // The tail past the cut fades out over the head fading in.
    const float a = static_cast<float>(i) / x;
    const float in_gain = equal_power ? std::sin(0.5f * kPi * a) : a;
    const float out_gain = equal_power ? std::cos(0.5f * kPi * a) : 1 - a;
    out[i] = out[i] * in_gain + w[n + i] * out_gain;
  }
  return out;
}

Wave SteadyLoop(float seconds, const std::function<Wave(float seconds)>& render) {
  const Wave three = render(3 * seconds);
  const std::size_t n = SamplesFor(seconds);
  // Counting back from the end needs render to return at least n samples.
  return Wave(three.end() - static_cast<std::ptrdiff_t>(n), three.end());
}

// Xorshift would stay at zero forever, so a zero seed is replaced.
Noise::Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // The top 24 bits fit a float exactly and map to -1 up to just below 1.
  return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 8388608.f - 1.f;
}

float Noise::Range(float lo, float hi) {
  return lo + (hi - lo) * 0.5f * (Next() + 1.f);
}

Wave Noise::White(float seconds, float level) {
  Wave w(SamplesFor(seconds));
  for (float& v : w) v = level * Next();
  return w;
}

std::uint64_t SeedOf(const char* name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  // The unsigned cast gives the same seed whether or not char is signed.
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  return h;
}

float NoteHz(float midi) {
  return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

}  // namespace clip_synth
