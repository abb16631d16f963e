/*
 * Plays up to two particle systems, waits 0.35 s and plays them again; a static reference keeps
 * the first component that started.
 */
#include "level/effects/level_complete_particles.h"

#include <algorithm>

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(LevelComplete_Particles)

void LevelComplete_Particles::Start() {
  if (!instance) instance = this;
}

void LevelComplete_Particles::PlayFirstTwo() {
  // A shorter list just ends the loop early.
  for (std::size_t i = 0; i < std::min<std::size_t>(2, LevelCompleteParticles.size()); ++i)
    if (engine::ParticleSystem* p = LevelCompleteParticles[i].Get()) p->Play();
}

engine::Routine LevelComplete_Particles::Co_PlayParticles() {
  PlayFirstTwo();
  co_await engine::WaitSeconds(0.35f);
  PlayFirstTwo();
}
