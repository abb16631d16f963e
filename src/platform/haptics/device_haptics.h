#pragma once
// The window build's haptics hook. A desktop has no vibration motor, so a pulse is only a log
// line; a phone build puts its vibration call here.

#include "platform/haptics/haptics_backend.h"

namespace engine {

class DeviceHaptics : public HapticsBackend {
 public:
  void Pulse(const HapticPulse& pulse) override;
};

}  // namespace engine
