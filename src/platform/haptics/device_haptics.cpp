/*
 * Logs each pulse as one info line, its duration turned from seconds into whole milliseconds, so
 * 0.015 prints as 15.
 */
#include "platform/haptics/device_haptics.h"

#include <cmath>

#include "platform/core/log.h"

namespace engine {

void DeviceHaptics::Pulse(const HapticPulse& pulse) {
  Log::Infof("Haptic pulse: {} ({} ms, strength {})", HapticImpactName(pulse.impact),
             static_cast<int>(std::lround(pulse.duration * 1000.f)), pulse.strength);
}

}  // namespace engine
