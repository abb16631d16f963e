/*
 * Measures the circle that agents avoid. Each navigation step calls Track first, then reads the
 * velocity it stored along with the footprint radius.
 */
#include "platform/nav/nav_mesh_obstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/detail/body_point_velocity.h"
#include "platform/nav/nav_system.h"

namespace engine {

REGISTER_COMPONENT(NavMeshObstacle)

glm::vec3 NavMeshObstacle::WorldCenter() const {
  return transform().TransformPoint(center);
}

float NavMeshObstacle::FootprintRadius() const {
  // A mirrored object has negative scale; without abs the capsule radius would turn negative.
  const glm::vec3 s = glm::abs(transform().LossyScale());
  if (shape == NavMeshObstacleShape::Capsule) return radius * std::max(s.x, s.z);
  // Half the diagonal, so the circle encloses the corners: a 2 by 4 box gives about 2.24.
  const float hx = size.x * s.x * 0.5f, hz = size.z * s.z * 0.5f;
  return std::sqrt(hx * hx + hz * hz);
}

glm::vec3 NavMeshObstacle::Track(float dt) {
  const glm::vec3 c = WorldCenter();
  if (!detail::BodyPointVelocity(gameObject(), c, velocity_))
    velocity_ = has_last_ && dt > 0.f ? (c - last_center_) / dt : glm::vec3(0.f);
  last_center_ = c;
  has_last_ = true;
  return c;
}

void NavMeshObstacle::OnEnable() {
  // Otherwise a move made while disabled would be measured as one step's velocity.
  has_last_ = false;
  velocity_ = glm::vec3(0.f);
  if (carving)
    Log::Warningf("NavMeshObstacle on {}: carving is not supported; agents avoid it instead",
                  transform().Path());
  NavSystem::Of(gameObject().world()).Register(*this);
}

void NavMeshObstacle::OnDisable() {
  if (NavSystem* nav = NavSystem::Find(&gameObject().world())) nav->Unregister(*this);
}

}  // namespace engine
