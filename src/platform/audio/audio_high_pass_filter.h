#pragma once
// Cuts the lows of every source on the same object. A one-pole filter: 6 dB per octave below
// `cutoffFrequency`; the resonance is kept for the game's settings but has no effect.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class AudioHighPassFilter : public Component {
 public:
  float cutoffFrequency = 5000;
  float highpassResonanceQ = 1;
  RECORD_FIELDS(cutoffFrequency, highpassResonanceQ)
};

}  // namespace engine
