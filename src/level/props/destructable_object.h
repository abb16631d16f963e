#pragma once
// A breakable prop (a stone): the player car driving into it bursts it into particles and it is
// gone; an opponent in view of the camera bursts the same particles (on its own effects) but the
// prop stays.

#include <glm/vec3.hpp>

#include "level/props/car_particles_link.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"

class DestructableObject : public engine::Component {
 public:
  DestructableObjectType Type = DestructableObjectType::None;
  glm::vec3 ParticlesOffset{0.f};
  RECORD_FIELDS(Type, ParticlesOffset)

  void OnTriggerEnter(engine::Collider& other) override;
  bool Broken() const { return broken_; }

 private:
  bool broken_ = false;
};
