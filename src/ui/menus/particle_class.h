#pragma once
// Where one paint-burst system stands around a showroom car, and how large it is.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"

class ParticleClass {
 public:
  glm::vec3 Position{0.f};
  glm::vec3 Scale{1.f};
  RECORD_FIELDS(Position, Scale)
};
