#pragma once
// The haptics service: light, medium and heavy impact pulses, sent to one backend. Until a
// backend is set, pulses are recorded (the headless behaviour), so every run can be checked.
// Switched off, pulses are dropped before they reach the backend (the player's vibration
// setting).

#include <memory>

#include "platform/haptics/haptic_pulse.h"
#include "platform/haptics/haptics_backend.h"

namespace engine {

class Haptics {
 public:
  static void Light() { Play(HapticImpact::Light); }
  static void Medium() { Play(HapticImpact::Medium); }
  static void Heavy() { Play(HapticImpact::Heavy); }
  static void Play(HapticImpact impact);

  // The pulse each impact gives.
  static HapticPulse PulseFor(HapticImpact impact);

  static bool enabled();
  static void SetEnabled(bool enabled);

  // Null goes back to a fresh recording backend.
  static void SetBackend(std::shared_ptr<HapticsBackend> backend);
  static std::shared_ptr<HapticsBackend> Backend();
};

}  // namespace engine
