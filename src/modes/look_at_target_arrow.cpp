/*
 * Aims the arrow at its target every frame, using only the horizontal offset between the two so
 * that it never tilts.
 */
#include "modes/look_at_target_arrow.h"

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(LookAtTargetArrow)

void LookAtTargetArrow::Update() {
  engine::GameObject* t = target.Get();
  if (!t) return;
  glm::vec3 d = t->transform().Position() - transform().Position();
  d.y = 0;
  // Directly above or below the target there is no direction to normalize, so the last rotation
  // stays.
  if (glm::length(d) < 1e-5f) return;
  transform().SetRotation(engine::Transform::LookRotation(glm::normalize(d)));
}
