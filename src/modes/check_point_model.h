#pragma once
// A respawn checkpoint: the player's car crossing it is put back here, facing along the road,
// after a reset. It stays on, so a later lap moves the reset pose on again; its cheer and its
// analytics count once.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class CheckPointModel : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  bool Counted() const { return counted_; }
  // Whether a car heading along `car_forward` passes the volume along its road (within 60
  // degrees of it), rather than across or back.
  static bool PassesAlong(glm::vec3 car_forward, glm::vec3 road_forward);
  static constexpr float kAlongCosine = 0.5f;

 private:
  bool counted_ = false;
};
