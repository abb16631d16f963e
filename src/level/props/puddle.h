#pragma once
// Water or mud on the road: the player car splashes in (a splash or the mud sound) and sprays
// while inside; leaving mud stops its sound.

#include "level/props/car_particles_link.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"

class Puddle : public engine::Component {
 public:
  PuddleType Type = PuddleType::Water;
  RECORD_FIELDS(Type)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
