#pragma once
// The five paint-burst placements of one showroom car.

#include "platform/assets/fields.h"
#include "ui/menus/particle_class.h"

class PaintParticle {
 public:
  ParticleClass Forward, Back, Top, Left, Right;
  RECORD_FIELDS(Forward, Back, Top, Left, Right)
};
