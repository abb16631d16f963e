#pragma once
// Spins an object about its own axes (`rotSpeed` degrees a second, each axis varied once at the
// start by up to `randVariance`), for fans and wheels of the scenery.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class Q_Rotator : public engine::Component {
 public:
  glm::vec3 rotSpeed{0.f};
  glm::vec3 randVariance{0.f};
  RECORD_FIELDS(rotSpeed, randVariance)

  void Start() override;
  void Update() override;
};
