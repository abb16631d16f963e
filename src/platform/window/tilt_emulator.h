#pragma once
// Tilt from the keyboard for machines without an accelerometer: holding left (or A) tips the
// device to the left, right (or D) to the right, easing at `rate` per second up to `max_tilt`
// (the x of the acceleration), and back to flat when neither or both are held. The vector keeps
// unit length, lying flat at (0, 0, -1) as the accelerometer reads.

#include <optional>

#include <glm/vec3.hpp>

namespace engine {

class TiltEmulator {
 public:
  float rate = 2.f;
  float max_tilt = 0.6f;

  // The new acceleration when it changed this step; nothing while it stays where it was (so a
  // scripted tilt is left alone).
  std::optional<glm::vec3> Step(bool left, bool right, float dt);
  float tilt() const { return x_; }

 private:
  float x_ = 0;
};

}  // namespace engine
