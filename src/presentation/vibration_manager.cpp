/*
 * Plays two-pulse haptic patterns, one at a time. The public methods differ in the strengths they
 * pass to PlayPattern, which drops a request while a pattern runs. The flag isPlayingHaptics is
 * set there and cleared at the routine's end or by OnDisable.
 */
#include "presentation/vibration_manager.h"

#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/haptics/haptics.h"

REGISTER_COMPONENT(VibrationManager)

void VibrationManager::Awake() {
  VibrationManager* current = Instance.Get();
  if (current && current != this) {
    engine::Log::Warningf(
        "VibrationManager on {}: {} already plays the patterns; this copy is "
        "removed",
        transform().Path(), current->transform().Path());
    // Removes just this component; the object it sits on stays.
    engine::Object::Destroy(this);
    return;
  }
  Instance.Set(this);
}

// The routine stops with the object; a pattern cut short must not block the next one.
void VibrationManager::OnDisable() {
  isPlayingHaptics = false;
}

void VibrationManager::PlayLight(float delay) {
  PlayPattern(engine::HapticImpact::Light, engine::HapticImpact::Light, delay);
}

void VibrationManager::PlayHaptics(float delay) {
  PlayPattern(engine::HapticImpact::Light, engine::HapticImpact::Medium, delay);
}

void VibrationManager::PlayHapticsHeavy(float delay) {
  PlayPattern(engine::HapticImpact::Medium, engine::HapticImpact::Heavy, delay);
}

void VibrationManager::PlayPattern(engine::HapticImpact first, engine::HapticImpact second,
                                   float wait) {
  // On an inactive component no routine would run to clear the flag again.
  if (isPlayingHaptics || !IsActiveAndEnabled()) return;
  // A wait that is not a number would never end and block every later pattern.
  delay = std::isfinite(wait) && wait > 0.f ? wait : 0.f;
  isPlayingHaptics = true;
  StartCoroutine(Pattern(first, second));
}

engine::Routine VibrationManager::Pattern(engine::HapticImpact first, engine::HapticImpact second) {
  engine::Haptics::Play(first);
  // With a delay of 0.1 the pulses come at 0 and 0.1 s, and a new pattern is accepted from about
  // 0.2 s on.
  co_await engine::WaitRealSeconds(delay);
  engine::Haptics::Play(second);
  co_await engine::WaitRealSeconds(delay);
  isPlayingHaptics = false;
}
