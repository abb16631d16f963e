#pragma once
// Every clip the game ships: where it goes under assets/, what it is, and how it is made.

#include <functional>
#include <string>
#include <vector>

#include "wave.h"

namespace clip_synth {

struct ClipSpec {
  std::string path;  // resource path, "Sounds/Effects/Click"
  std::string what;  // one line for the README
  bool loop = false;
  float peak = 0.85f;  // level the clip is scaled to
  std::function<Wave(Noise&)> make;
};

// The sound table's clips (Sounds/Effects/<SoundNames name>).
std::vector<ClipSpec> EffectClips();
// The vehicle's own audio and the endless racer's sounds (Sounds/Car, Sounds/Endless).
std::vector<ClipSpec> VehicleClips();
// Menu and gameplay music (Sounds/MainMenu, Sounds/GamePlay).
std::vector<ClipSpec> MusicClips();

}  // namespace clip_synth
