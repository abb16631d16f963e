#pragma once
// Writes a looping chip tune from a few style choices: key, tempo, a four-chord progression,
// and how busy the drums and accompaniment are. The melody is drawn with the clip's own seeded
// noise, phrased A A' B A'' over eight bars so it sounds like a tune, not a random walk.

#include <array>

#include "chiptune.h"

namespace clip_synth {

struct MusicStyle {
  float bpm = 120;
  int root = 60;  // MIDI note of the key's tonic
  bool minor = false;
  std::array<int, 4> progression{0, 5, 3, 4};  // scale degrees, one chord a bar, played twice
  bool four_on_the_floor = false;
  bool arpeggio = true;
  bool driving_bass = false;  // eighth-note bass instead of a root-fifth figure
  float lead_duty = 0.5f;
  int busy = 1;  // 0 calm, 1 lively, 2 busy
};

ChipSong Compose(const MusicStyle& style, Noise& noise);

}  // namespace clip_synth
