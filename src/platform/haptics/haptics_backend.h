#pragma once
// Where pulses go: the recording backend headless, the device hook in a window build.

#include "platform/haptics/haptic_pulse.h"

namespace engine {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Pulse(const HapticPulse& pulse) = 0;
};

}  // namespace engine
