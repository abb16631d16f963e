#pragma once
// A wheel's ground contact in the last fixed step.

#include <glm/vec3.hpp>

namespace engine {

class Collider;

struct WheelHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  glm::vec3 forwardDir{0.f};   // rolling direction on the ground
  glm::vec3 sidewaysDir{0.f};  // the wheel's right on the ground
  float force = 0.f;           // suspension force (N), the tyre's load
  // Braking (ground faster than the tread) is positive, driving slip negative.
  float forwardSlip = 0.f;
  // Positive while the contact slides toward the wheel's right.
  float sidewaysSlip = 0.f;
  Collider* collider = nullptr;  // valid during this frame only
};

}  // namespace engine
