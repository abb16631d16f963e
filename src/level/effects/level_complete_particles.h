#pragma once
// The level-complete confetti set-piece: plays its first two systems, and again 0.35 s later.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/particle_system.h"

class LevelComplete_Particles : public engine::Component {
 public:
  static inline engine::Ref<LevelComplete_Particles> instance;

  std::vector<engine::Ref<engine::ParticleSystem>> LevelCompleteParticles;
  RECORD_FIELDS(LevelCompleteParticles)

  void Start() override;
  engine::Routine Co_PlayParticles();

 private:
  void PlayFirstTwo();
};
