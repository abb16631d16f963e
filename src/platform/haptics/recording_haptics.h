#pragma once
// Headless haptics: keeps every pulse with the frame and times it came on, and writes each to the
// run journal as a "haptics" line.

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/haptics/haptics_backend.h"

namespace engine {

class RecordingHaptics : public HapticsBackend {
 public:
  struct Entry {
    HapticPulse pulse;
    long long frame = 0;
    double time = 0;      // game time
    double realtime = 0;  // unscaled time
  };
  // Older pulses are dropped past this many.
  static constexpr std::size_t kMaxEntries = 10000;

  void Pulse(const HapticPulse& pulse) override;
  std::vector<Entry> Pulses() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace engine
