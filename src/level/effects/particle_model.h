#pragma once
// A particle system whose colours follow the nitro stage: its start colour (when flagged) and its
// colour over lifetime.

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"
#include "platform/render/particle_system.h"

class ParticleModel {
 public:
  ParticleType Type = ParticleType::None;
  engine::Ref<engine::ParticleSystem> Particle;
  bool IsStartColourHasToBeChanged = false;
  bool IsColourOverLifeTimeHasToBeChanged = false;
  RECORD_FIELDS(Type, Particle, IsStartColourHasToBeChanged, IsColourOverLifeTimeHasToBeChanged)
};
