/*
 * Rebuilds the rotation each frame from the destination's horizontal bearing.
 */
#include "modes/stunts/arrow_path.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(ArrowPath)

void ArrowPath::Update() {
  engine::GameObject* target = CurrentDestinationPoint.Get();
  if (!target) return;
  glm::vec3 to = target->transform().Position() - transform().Position();
  to.y = 0;
  // Straight above or below the destination there is no heading, so the last rotation stays.
  if (glm::dot(to, to) < 1e-6f) return;
  const float yaw = std::atan2(to.x, to.z);
  transform().SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(kPitch), glm::vec3(1, 0, 0)));
}
