#pragma once
// One haptic pulse: a short buzz of a given strength, the phone's light, medium or heavy impact.

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

struct HapticPulse {
  HapticImpact impact = HapticImpact::Light;
  float duration = 0;  // seconds
  float strength = 0;  // 0..1
};

const char* HapticImpactName(HapticImpact impact);

}  // namespace engine
