#include "modes/ai_steering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ai_steering {

float SteerLimit(float speed) {
  const float v = speed / 3.6f;
  if (speed < kGripSteerFrom || v <= 0.f) return 1.f;
  return std::clamp(kGripPerSteer / v, 0.f, 1.f);
}

float Steer(const SteerCase& c) {
  if (c.speed < kGripSteerFrom) return c.snapped;
  const float limit = SteerLimit(c.speed);
  // Aim from where the car travels, not where it points: in a slide the wheels first follow the
  // travel (steering into the slide), then turn toward the route.
  const bool sliding = std::fabs(c.slide_angle) > kSlideAngle;
  const float slide = sliding ? c.slide_angle : 0.f;
  const float turn = std::clamp(kAimRate * (c.aim_angle - slide) / kYawPerSteer, -limit, limit);
  const float full_lock = std::max(c.full_lock, 1.f) * 0.0174533f;
  return std::clamp(slide / full_lock + turn, -1.f, 1.f);
}

namespace {

// |side| / ahead at most `ratio`, ahead a finite positive length (the arctangent of two
// infinities is not their ratio's).
bool Within(float side, float ahead, float ratio) {
  return ahead > 0.f && ahead <= std::numeric_limits<float>::max() &&
         std::fabs(side) <= ratio * ahead;
}

}  // namespace

float SlideAngle(float side, float ahead) {
  if (Within(side, ahead, kNoSlideRatio)) return 0.f;
  return std::atan2(side, ahead);
}

bool OffMoreThan(float side, float ahead, float angle, float within) {
  if (Within(side, ahead, within)) return false;
  return std::atan2(std::fabs(side), ahead) > angle;
}

}  // namespace ai_steering
