/*
 * Turns an impact level into a fixed pulse and hands it to the one backend the process shares. The
 * on/off flag and the backend pointer sit behind a single mutex, so calls may come from different
 * threads.
 */
#include "platform/haptics/haptics.h"

#include <mutex>

#include "platform/haptics/recording_haptics.h"

namespace engine {
namespace {

struct HapticsState {
  std::mutex mutex;
  std::shared_ptr<HapticsBackend> backend = std::make_shared<RecordingHaptics>();
  bool enabled = true;
};

// Built on first use and never deleted, so pulses played during static destruction still find a
// live mutex and backend.
HapticsState& State() {
  static HapticsState* state = new HapticsState();
  return *state;
}

}  // namespace

const char* HapticImpactName(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light:
      return "light";
    case HapticImpact::Medium:
      return "medium";
    case HapticImpact::Heavy:
      return "heavy";
  }
  return "?";
}

HapticPulse Haptics::PulseFor(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light:
      return {impact, 0.015f, 0.3f};
    case HapticImpact::Medium:
      return {impact, 0.025f, 0.6f};
    case HapticImpact::Heavy:
      return {impact, 0.04f, 1.f};
  }
  return {impact, 0.f, 0.f};
}

void Haptics::Play(HapticImpact impact) {
  std::shared_ptr<HapticsBackend> backend;
  {
    HapticsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    // The copied pointer keeps the backend alive if SetBackend swaps it meanwhile. Pulse then runs
    // outside the lock, so a backend may call back into Haptics without deadlocking.
    backend = s.backend;
  }
  backend->Pulse(PulseFor(impact));
}

bool Haptics::enabled() {
  HapticsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

void Haptics::SetEnabled(bool enabled) {
  HapticsState& s = State();
  std::lock_guard lock(s.mutex);
  s.enabled = enabled;
}

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
  HapticsState& s = State();
  std::lock_guard lock(s.mutex);
  s.backend = backend ? std::move(backend) : std::make_shared<RecordingHaptics>();
}

std::shared_ptr<HapticsBackend> Haptics::Backend() {
  HapticsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.backend;
}

}  // namespace engine
