#pragma once
// One push of the object's rigid body when it starts: `force` in world axes and `relativeForce`
// in its own.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class ForceOnStart : public engine::Component {
 public:
  glm::vec3 force{0.f};
  glm::vec3 relativeForce{0.f};
  RECORD_FIELDS(force, relativeForce)

  void Start() override;
};
