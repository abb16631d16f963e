#pragma once
// Clips made in code for the audio tests.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine::test {

// A constant level: easy to check sums and gains on.
inline AudioClipPtr ConstantClip(float level, float seconds, int rate = 1000,
                                 std::string name = "constant") {
  return AudioClip::FromSamples(
      std::move(name), rate, 1,
      std::vector<float>(static_cast<std::size_t>(seconds * rate), level));
}

inline AudioClipPtr SineClip(float hz, float seconds, int rate = 48000, float level = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = level * std::sin(2 * std::numbers::pi_v<float> * hz * i / rate);
  return AudioClip::FromSamples("sine", rate, 1, std::move(s));
}

}  // namespace engine::test
