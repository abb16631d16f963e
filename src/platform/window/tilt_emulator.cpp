/*
 * Moves a stored tilt towards its target by a limited step per call and builds a unit vector from
 * it, returned when the tilt changed.
 */
#include "platform/window/tilt_emulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<glm::vec3> TiltEmulator::Step(bool left, bool right, float dt) {
  const float target = left == right ? 0.f : (right ? max_tilt : -max_tilt);
  const float step = std::max(0.f, rate * dt);
  const float before = x_;
  // min and max stop the step at the target instead of passing it.
  x_ = x_ < target ? std::min(target, x_ + step) : std::max(target, x_ - step);
  if (x_ == before) return std::nullopt;
  // z fills the vector up to length 1: x = 0.6 gives z = -0.8.
  return glm::vec3(x_, 0.f, -std::sqrt(std::max(0.f, 1.f - x_ * x_)));
}

}  // namespace engine
