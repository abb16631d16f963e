#pragma once
// A showroom particle system tinted with the browsed car's body colour.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"
#include "platform/render/particle_system.h"

class ParticleModelClass {
 public:
  engine::Ref<engine::ParticleSystem> Particle;
  RECORD_FIELDS(Particle)
};
