/*
 * Adds a small turn each frame, scaled by frame time so the rate does not depend on the frame
 * rate.
 */
#include "modes/move_obstacle.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(moveObstacle)

void moveObstacle::Update() {
  const float degrees = speed * engine::Time::deltaTime();
  // The turn is multiplied on the right, which makes it about the object's own axis, not its
  // parent's.
  transform().SetLocalRotation(transform().LocalRotation() *
                               glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
}
