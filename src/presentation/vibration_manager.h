#pragma once
// Two-pulse haptic patterns for the endless racer: a pulse, a wait, a second pulse, a wait. A
// pattern asked for while another plays is ignored.
//
//   VibrationManager::Instance->PlayHapticsHeavy(1);
//
// The waits run on real time: a pattern is felt in the hand, so a paused or slowed game must not
// stretch it or leave it half played.
//
// One per scene: the first stays `Instance`; a later copy removes its own component, so the
// scene always keeps one.

#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/haptics/haptic_pulse.h"

class VibrationManager : public engine::Component {
 public:
  static inline SceneInstance<VibrationManager> Instance;

  bool isPlayingHaptics = false;
  // The wait of the running pattern.
  float delay = 0;
  RECORD_FIELDS(isPlayingHaptics, delay)

  // Light then light.
  void PlayLight(float delay);
  // Light then medium.
  void PlayHaptics(float delay);
  // Medium then heavy.
  void PlayHapticsHeavy(float delay);

  void Awake() override;
  void OnDisable() override;

 private:
  void PlayPattern(engine::HapticImpact first, engine::HapticImpact second, float wait);
  engine::Routine Pattern(engine::HapticImpact first, engine::HapticImpact second);
};
