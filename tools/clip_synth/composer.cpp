/*
 * Writes an eight-bar ChipSong from a MusicStyle. Compose works in scale degrees, which Scale
 * turns into MIDI notes, and adds lead, bass, optional arpeggio and drums on a grid of 16 steps a
 * bar. Only the lead draws from the noise: first a rhythm, then degrees that wander from the
 * previous note. The same style and noise state therefore give the same song, and an extra draw
 * changes the melody after it.
 */
#include "composer.h"

#include <algorithm>
#include <cmath>

namespace clip_synth {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kBars = 8;
constexpr int kStepsPerBar = 16;

// Rounds down where C++ division would round toward zero: FloorDiv(-1, 7) is -1, not 0. The
// divisor must be positive.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct Scale {
  int root;
  const int* steps;
  // Scale degree (any integer) to a MIDI note.
  int Note(int degree) const {
    // Flooring keeps the table index within 0 to 6 for negative degrees too. With a major scale on
    // 60, degree 9 is octave 1, index 2, so 60 + 12 + 4 = 76; degree -1 is octave -1, index 6, so
    // 59.
    const int octave = FloorDiv(degree, 7);
    return root + 12 * octave + steps[degree - 7 * octave];
  }
};

// Rhythms for two bars of melody: (step, length) pairs over 32 steps.
using Rhythm = std::vector<std::pair<int, int>>;

Rhythm PickRhythm(int busy, Noise& noise) {
  static const Rhythm kCalm[] = {
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {16, 4}, {20, 4}, {24, 8}},
      {{0, 6}, {6, 2}, {8, 4}, {12, 4}, {16, 8}, {24, 4}, {28, 4}},
  };
  static const Rhythm kLively[] = {
      {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
      {{0, 3},
       {3, 3},
       {6, 2},
       {8, 4},
       {12, 2},
       {14, 2},
       {16, 4},
       {20, 2},
       {22, 2},
       {24, 6},
       {30, 2}},
      {{0, 4},
       {4, 2},
       {6, 2},
       {8, 2},
       {10, 2},
       {12, 4},
       {16, 2},
       {18, 2},
       {20, 4},
       {24, 4},
       {28, 4}},
  };
  static const Rhythm kBusy[] = {
      {{0, 2},
       {2, 1},
       {3, 1},
       {4, 2},
       {6, 2},
       {8, 2},
       {10, 2},
       {12, 2},
       {14, 2},
       {16, 2},
       {18, 1},
       {19, 1},
       {20, 2},
       {22, 2},
       {24, 4},
       {28, 2},
       {30, 2}},
      {{0, 1},
       {1, 1},
       {2, 2},
       {4, 2},
       {6, 1},
       {7, 1},
       {8, 4},
       {12, 2},
       {14, 2},
       {16, 1},
       {17, 1},
       {18, 2},
       {20, 2},
       {22, 2},
       {24, 2},
       {26, 2},
       {28, 4}},
  };
  auto pick = [&](const Rhythm* set, int count) {
    // The min keeps the index inside the set even if the draw returns the upper bound itself.
    return set[std::min(count - 1, static_cast<int>(noise.Range(0, static_cast<float>(count))))];
  };
  if (busy <= 0) return pick(kCalm, 2);
  if (busy == 1) return pick(kLively, 3);
  return pick(kBusy, 2);
}

bool IsChordTone(int degree, int chord_degree) {
  // The second modulo makes negative differences positive. For chord 5, degree 7 gives 2 and is
  // its third, while degree 3 gives -2, then 5, and is no chord tone.
  const int d = ((degree - chord_degree) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

// Degrees for a rhythm: chord tones on the strong steps, steps of a second or third between.
std::vector<int> DrawMelody(const Rhythm& rhythm, int start_bar, const MusicStyle& style,
                            int& degree, Noise& noise) {
  std::vector<int> out;
  for (const auto& [step, length] : rhythm) {
    // The step is counted from the phrase's first bar, so step 20 of a phrase at bar 2 falls in
    // bar 3 and takes the fourth chord.
    const int chord = style.progression[(start_bar + step / kStepsPerBar) % 4];
    if (step % 8 == 0) {
      int best = degree;
      for (int d = degree - 3; d <= degree + 3; ++d)
        if (IsChordTone(d, chord) && std::abs(d - degree) <= std::abs(best - degree) &&
            (!IsChordTone(best, chord) || noise.Next() > 0))
          best = d;
      if (!IsChordTone(best, chord)) best = chord + 7;
      degree = best;
    } else {
      const float r = noise.Next();
      // The draw picks a move of one or two degrees: 0.0 goes up one, 0.3 goes down two.
      degree += r < -0.4f ? -1 : r < 0.1f ? 1 : r < 0.5f ? -2 : 2;
    }
    // The result is written back through the reference, so the next note, and the caller, go on
    // from the clamped degree.
    degree = std::clamp(degree, 3, 13);  // keep the lead within about an octave and a half
    out.push_back(degree);
  }
  return out;
}

// Needs at least one degree for each rhythm entry. Steps are shifted to the phrase's bar, so step
// 4 at bar 2 becomes 36, and the notes sound an octave above the scale.
void AddPhrase(ChipChannel& lead, const Rhythm& rhythm, const std::vector<int>& degrees,
               int start_bar, const Scale& scale) {
  for (std::size_t i = 0; i < rhythm.size(); ++i) {
    ChipNote n;
    n.step = start_bar * kStepsPerBar + rhythm[i].first;
    n.length = rhythm[i].second;
    n.midi = static_cast<float>(scale.Note(degrees[i]) + 12);
    n.velocity = rhythm[i].first % 8 == 0 ? 1.f : 0.8f;
    lead.notes.push_back(n);
  }
}

}  // namespace

ChipSong Compose(const MusicStyle& style, Noise& noise) {
  const Scale scale{style.root, style.minor ? kMinor : kMajor};
  ChipSong song;
  song.bpm = style.bpm;
  song.steps = kBars * kStepsPerBar;

  // Lead: A (bars 0-1), A' (2-3) with a new ending, B (4-5), A'' (6-7) resolving to the tonic.
  ChipChannel lead;
  lead.shape = Shape::Square;
  lead.duty = style.lead_duty;
  lead.volume = 0.26f;
  lead.vibrato_cents = 18;
  lead.low_pass_hz = 5000;
  lead.sustain = 0.55f;
  // Degree 7 is the tonic one octave above the root.
  int degree = 7;
  const Rhythm a = PickRhythm(style.busy, noise);
  std::vector<int> a_degrees = DrawMelody(a, 0, style, degree, noise);
  AddPhrase(lead, a, a_degrees, 0, scale);
  std::vector<int> a2 = a_degrees;
  {
    int d = a2[a2.size() / 2];
    // Only the second half is redrawn, starting from the degree already at the middle. With 7
    // notes, indices 3 to 6 are replaced, and the rhythm keeps its original steps so that each
    // note still finds its chord.
    std::vector<int> tail =
        DrawMelody(Rhythm(a.begin() + a.size() / 2, a.end()), 2, style, d, noise);
    std::copy(tail.begin(), tail.end(), a2.begin() + static_cast<std::ptrdiff_t>(a2.size() / 2));
  }
  AddPhrase(lead, a, a2, 2, scale);
  // The middle phrase draws its rhythm from the same set, so it can match the first one.
  const Rhythm b = PickRhythm(style.busy, noise);
  degree = 9;
  AddPhrase(lead, b, DrawMelody(b, 4, style, degree, noise), 4, scale);
  std::vector<int> a3 = a_degrees;
  a3.back() = 7;  // home
  AddPhrase(lead, a, a3, 6, scale);
  song.channels.push_back(std::move(lead));

  // Bass: the chord's root, a root-fifth-octave figure or driving eighths.
  ChipChannel bass;
  bass.shape = Shape::Triangle;
  bass.volume = 0.5f;
  bass.attack = 0.003f;
  bass.decay = 0.1f;
  bass.sustain = 0.7f;
  bass.release = 0.03f;
  for (int bar = 0; bar < kBars; ++bar) {
    const int chord = style.progression[bar % 4];
    // One octave below the scale. On a major scale at 60, chord 5 gives root 69 - 12 = 57 and
    // fifth 76 - 12 = 64.
    const float root = static_cast<float>(scale.Note(chord) - 12);
    const float fifth = static_cast<float>(scale.Note(chord + 4) - 12);
    if (style.driving_bass) {
      // Eight notes of two steps fill the bar, and the fourth and eighth jump up an octave.
      for (int e = 0; e < 8; ++e)
        bass.notes.push_back(
            {bar * 16 + 2 * e, 2, e % 4 == 3 ? root + 12 : root, e % 2 ? 0.8f : 1});
    } else {
      bass.notes.push_back({bar * 16, 4, root, 1});
      bass.notes.push_back({bar * 16 + 6, 2, fifth, 0.8f});
      bass.notes.push_back({bar * 16 + 8, 4, root + 12, 0.9f});
      bass.notes.push_back({bar * 16 + 12, 4, fifth, 0.8f});
    }
  }
  song.channels.push_back(std::move(bass));

  // Arpeggio: the chord's three tones in sixteenths, quiet and thin.
  if (style.arpeggio) {
    ChipChannel arp;
    arp.shape = Shape::Square;
    arp.duty = 0.125f;
    arp.volume = 0.09f;
    arp.decay = 0.05f;
    arp.sustain = 0.3f;
    arp.release = 0.02f;
    arp.low_pass_hz = 4000;
    for (int bar = 0; bar < kBars; ++bar) {
      const int chord = style.progression[bar % 4];
      // The fourth entry is the root an octave higher, so the figure repeats on each beat.
      const int tones[4] = {chord, chord + 2, chord + 4, chord + 7};
      for (int s = 0; s < 16; ++s)
        arp.notes.push_back({bar * 16 + s, 1, static_cast<float>(scale.Note(tones[s % 4]) + 12),
                             s % 4 == 0 ? 1.f : 0.7f});
    }
    song.channels.push_back(std::move(arp));
  }

  // Drums: kick and snare backbeat, hats by busyness, a snare fill into the loop point.
  for (int bar = 0; bar < kBars; ++bar) {
    const int base = bar * 16;
    if (style.four_on_the_floor) {
      for (int q = 0; q < 4; ++q) song.drums.push_back({base + 4 * q, Drum::Kick, 1});
    } else {
      song.drums.push_back({base, Drum::Kick, 1});
      song.drums.push_back({base + 8, Drum::Kick, 0.9f});
      if (style.busy > 0) song.drums.push_back({base + 10, Drum::Kick, 0.6f});
    }
    // The last bar leaves out the snare on step 12 and the hats from there on, because four snares
    // take steps 12 to 15, growing from 0.5 to 0.86.
    const bool fill = bar == kBars - 1;
    song.drums.push_back({base + 4, Drum::Snare, 0.9f});
    if (!fill) song.drums.push_back({base + 12, Drum::Snare, 0.9f});
    // Hats fall on each step when busy is 2 or more, otherwise on even steps. Step 14 is even, so
    // the open hat is reached either way.
    const int hat_every = style.busy >= 2 ? 1 : 2;
    for (int s = 0; s < 16; s += hat_every)
      if (!(fill && s >= 12))
        song.drums.push_back({base + s, s == 14 && style.busy > 0 ? Drum::OpenHat : Drum::Hat,
                              s % 4 == 0 ? 0.8f : 0.5f});
    if (fill)
      for (int s = 12; s < 16; ++s)
        song.drums.push_back({base + s, Drum::Snare, 0.5f + 0.12f * (s - 12)});
  }
  song.drum_volume = style.busy == 0 ? 0.25f : 0.38f;
  return song;
}

}  // namespace clip_synth
