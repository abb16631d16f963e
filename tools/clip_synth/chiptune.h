#pragma once
// A tiny chip-music sequencer: pitched channels of notes on a 16th-note grid plus a noise-and-
// sine drum kit. A song renders to exactly its length, with every tail that runs past the end
// wrapped to the start, so the track loops seamlessly.

#include <cstdint>
#include <vector>

#include "wave.h"

namespace clip_synth {

struct ChipNote {
  int step = 0;
  int length = 1;  // steps
  float midi = 60;
  float velocity = 1;
};

struct ChipChannel {
  Shape shape = Shape::Square;
  float duty = 0.5f;
  float volume = 0.3f;
  float attack = 0.005f, decay = 0.08f, sustain = 0.6f, release = 0.05f;
  float vibrato_cents = 0;
  float low_pass_hz = 0;  // 0: unfiltered
  std::vector<ChipNote> notes;
};

enum class Drum { Kick, Snare, Hat, OpenHat };

struct DrumHit {
  int step = 0;
  Drum drum = Drum::Kick;
  float velocity = 1;
};

struct ChipSong {
  float bpm = 120;
  int steps = 128;
  std::vector<ChipChannel> channels;
  std::vector<DrumHit> drums;
  float drum_volume = 0.4f;
};

float StepSeconds(const ChipSong& song);
Wave RenderSong(const ChipSong& song, std::uint64_t seed);

}  // namespace clip_synth
