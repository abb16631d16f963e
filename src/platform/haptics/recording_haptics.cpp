/*
 * Stamps each pulse with the current world's frame and clocks, stores it in a bounded list and
 * journals it. Without a world the stamps stay 0.
 */
#include "platform/haptics/recording_haptics.h"

#include <cmath>

#include "platform/core/journal.h"
#include "platform/core/world.h"

namespace engine {

void RecordingHaptics::Pulse(const HapticPulse& pulse) {
  Entry e;
  e.pulse = pulse;
  if (World* w = World::Current()) {
    e.frame = w->clock().frameCount();
    e.time = w->clock().time();
    e.realtime = w->clock().unscaledTime();
  }
  {
    std::lock_guard lock(mutex_);
    // At 10000 entries the oldest 5000 go at once, leaving 5001 after the push, so the costly
    // front erase is rare.
    if (entries_.size() >= kMaxEntries)
      entries_.erase(entries_.begin(), entries_.begin() + kMaxEntries / 2);
    entries_.push_back(e);
  }
  nlohmann::ordered_json fields;
  fields["impact"] = HapticImpactName(pulse.impact);
  // Rounding to four decimals hides float noise: 0.015f is journaled as 0.015.
  fields["duration"] = std::round(pulse.duration * 1e4) / 1e4;
  fields["strength"] = std::round(pulse.strength * 1e4) / 1e4;
  Journal::Record("haptics", fields);
}

std::vector<RecordingHaptics::Entry> RecordingHaptics::Pulses() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void RecordingHaptics::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine
