/*
 * Looks up the Rigidbody that carries an object and asks it for the velocity at a point. A
 * kinematic or inactive body ends the search with false, and velocity is then left as the caller
 * set it.
 */
#include "platform/nav/detail/body_point_velocity.h"

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace engine::detail {

bool BodyPointVelocity(const GameObject& object, const glm::vec3& point, glm::vec3& velocity) {
  const Rigidbody* body = object.GetComponentInParent<Rigidbody>();
  if (!body || body->IsKinematic() || !body->IsActiveAndEnabled()) return false;
  velocity = body->GetPointVelocity(point);
  return true;
}

}  // namespace engine::detail
