#pragma once
// One sound being heard: a source's clip or one of its one-shots, with every volume already
// folded into two channel gains. The audio system hands the list of voices to the backends once a
// frame; the software mixer keeps its own play cursor per voice id between frames.

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace engine {

struct VoiceState {
  std::uint64_t id = 0;
  AudioClipPtr clip;
  double position = 0;     // in clip sample frames
  std::uint32_t seek = 0;  // changes when the game moves the play position
  float pitch = 1;
  // Source volume, mute, one-shot scale, mixer groups, listener volume, distance and pan.
  float gain_left = 1;
  float gain_right = 1;
  bool loop = false;
  bool paused = false;
  float low_pass_hz = 0;  // 0: no filter
  float high_pass_hz = 0;
};

}  // namespace engine
