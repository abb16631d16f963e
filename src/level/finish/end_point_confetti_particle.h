#pragma once
// The confetti at a layout's ending pose; the player car's level end fires it.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/particle_system.h"

class EndPointConfettiParticle : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> ConfettiParticles;
  engine::Ref<engine::GameObject> FinishPointTower;
  RECORD_FIELDS(ConfettiParticles, FinishPointTower)

  // Plays every confetti system there is.
  void Fire();
};
