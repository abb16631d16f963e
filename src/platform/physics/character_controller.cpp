/*
 * Moves a capsule on request: Move hands the motion to the physics system, which sweeps it and
 * sets the transform, and then keeps the resulting flags and velocity.
 */
#include "platform/physics/character_controller.h"

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/physics_system.h"

namespace engine {

int CharacterController::Move(const glm::vec3& motion) {
  PhysicsSystem* system = State()->system;
  if (!system) return flags_;  // disabled or inactive: it stays put
  const glm::vec3 start = transform().Position();
  if (glm::length(motion) >= minMoveDistance)
    flags_ = system->MoveController(*this, motion);
  else
    flags_ = CollisionFlags::None;
  const float dt = Time::deltaTime();
  // Measured from the distance really covered, so a move of 0.2 that is stopped after 0.1 in 0.02
  // s reads 5; a zero frame time gives zero.
  velocity_ = dt > 0.f ? (transform().Position() - start) / dt : glm::vec3(0.f);
  return flags_;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
  Move(speed * Time::deltaTime());
  return isGrounded();
}

ColliderShape CharacterController::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  // Height 0.6 with radius 0.5 becomes 1, a sphere.
  s.height = std::max(height, 2.f * radius);
  s.direction = 1;
  return s;
}

REGISTER_COMPONENT(CharacterController)

}  // namespace engine
