/*
 * Renders a ChipSong to samples. Each channel is mixed into its own buffer of the song's length,
 * filtered if asked, and added to the output; the drums follow, straight into the output. Notes
 * and hits go in through MixWrapped, so a release that passes the end sounds at the start of the
 * loop.
 */
#include "chiptune.h"

#include <cmath>
#include <numbers>

namespace clip_synth {
namespace {

Wave DrumSound(Drum drum, Noise& noise) {
  switch (drum) {
    case Drum::Kick: {
      Wave w = Tone(
          0.3f, [](float t) { return 45.f + 110.f * std::exp(-t / 0.03f); }, Shape::Sine);
      Envelope(w, [](float t) { return Hit(t, 0.09f, 0.001f); });
      Wave click = noise.White(0.01f, 0.3f);
      LowPass(click, 3000);
      Mix(w, click);
      return w;
    }
    case Drum::Snare: {
      Wave body = Tone(
          0.2f, [](float t) { return 180.f + 40.f * std::exp(-t / 0.02f); }, Shape::Triangle);
      Envelope(body, [](float t) { return 0.5f * Hit(t, 0.05f); });
      Wave rattle = noise.White(0.2f);
      HighPass(rattle, 1500);
      Envelope(rattle, [](float t) { return 0.7f * Hit(t, 0.06f); });
      Mix(body, rattle);
      return body;
    }
    case Drum::Hat:
    case Drum::OpenHat: {
      // Both hats share one recipe and differ only in decay and length.
      const float tau = drum == Drum::Hat ? 0.015f : 0.08f;
      Wave w = noise.White(drum == Drum::Hat ? 0.06f : 0.3f);
      HighPass(w, 7000);
      Envelope(w, [tau](float t) { return 0.45f * Hit(t, tau, 0.0005f); });
      return w;
    }
  }
  return {};
}

Wave NoteSound(const ChipChannel& ch, const ChipNote& n, float step_s) {
  // The release is added after the written length: at 120 bpm, 2 steps with a 0.05 s release give
  // 0.25 + 0.05 = 0.3 s.
  const float gate = n.length * step_s;
  const float total = gate + ch.release;
  const float hz = NoteHz(n.midi);
  // Cents to a frequency ratio: 18 cents give about 0.0104, and 0 gives no vibrato.
  const float depth = std::pow(2.f, ch.vibrato_cents / 1200.f) - 1.f;
  Wave w = Tone(
      total,
      [hz, depth](float t) {
        // Vibrato comes in after the note has sounded a moment.
        const float amount = depth * std::min(1.f, std::max(0.f, (t - 0.12f) / 0.15f));
        return hz * (1.f + amount * std::sin(2 * std::numbers::pi_v<float> * 5.5f * t));
      },
      ch.shape, ch.duty);
  Envelope(w, [&](float t) {
    return n.velocity * Adsr(t, total, ch.attack, ch.decay, ch.sustain, ch.release);
  });
  return w;
}

}  // namespace

float StepSeconds(const ChipSong& song) {
  // A step is a quarter of a beat: 120 bpm gives 0.125 s. The tempo must not be zero.
  return 60.f / song.bpm / 4.f;
}

Wave RenderSong(const ChipSong& song, std::uint64_t seed) {
  const float step_s = StepSeconds(song);
  Wave out = Silence(song.steps * step_s);
  for (const ChipChannel& ch : song.channels) {
    Wave part(out.size(), 0.f);
    for (const ChipNote& n : ch.notes)
      MixWrapped(part, NoteSound(ch, n, step_s), 1.f, n.step * step_s);
    if (ch.low_pass_hz > 0) {
      // Filter a doubled copy and keep the second half, so the loop point has no filter start.
      Wave twice = part;
      twice.insert(twice.end(), part.begin(), part.end());
      LowPass(twice, ch.low_pass_hz);
      part.assign(twice.begin() + static_cast<std::ptrdiff_t>(part.size()), twice.end());
    }
    Mix(out, part, ch.volume);
  }
  // One generator serves the hits in list order, so inserting a hit changes the noise of those
  // after it.
  Noise noise(seed);
  for (const DrumHit& d : song.drums)
    MixWrapped(out, DrumSound(d.drum, noise), song.drum_volume * d.velocity, d.step * step_s);
  return out;
}

}  // namespace clip_synth
