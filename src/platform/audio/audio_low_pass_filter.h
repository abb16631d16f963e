#pragma once
// Cuts the highs of every source on the same object. A one-pole filter: 6 dB per octave above
// `cutoffFrequency`; the resonance is kept for the game's settings but has no effect.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class AudioLowPassFilter : public Component {
 public:
  float cutoffFrequency = 5000;
  float lowpassResonanceQ = 1;
  RECORD_FIELDS(cutoffFrequency, lowpassResonanceQ)
};

}  // namespace engine
