#pragma once
// A capsule moved by code (the endless racer's car), upright along world Y. Move slides along
// what it meets instead of passing through; it is not pushed by bodies and does not fall on its
// own. It counts as a collider for triggers: trigger volumes it touches report it in
// OnTriggerEnter/Stay/Exit, and its own object hears them too.

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

namespace engine {

class CharacterController : public Collider {
 public:
  float height = 2.f;
  float radius = 0.5f;
  glm::vec3 center{0.f};
  float slopeLimit = 45.f;  // degrees: steeper contacts count as sides, not ground
  float skinWidth = 0.08f;  // gap kept to what it touches
  float minMoveDistance = 0.001f;

  RECORD_FIELDS_WITH_BASE(Collider, height, radius, center, slopeLimit, skinWidth, minMoveDistance)

  // Moves by `motion` (world units), sliding along obstacles; returns CollisionFlags bits.
  int Move(const glm::vec3& motion);
  // Move with a speed per second over the frame time.
  bool SimpleMove(const glm::vec3& speed);

  bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
  int collisionFlags() const { return flags_; }
  // Displacement of the last Move over the frame time.
  glm::vec3 velocity() const { return velocity_; }

  ColliderShape Shape() const override;

 private:
  int flags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.f};
};

}  // namespace engine
