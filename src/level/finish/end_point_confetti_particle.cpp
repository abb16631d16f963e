/*
 * Plays each particle system in a list on request, passing over empty references.
 */
#include "level/finish/end_point_confetti_particle.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(EndPointConfettiParticle)

void EndPointConfettiParticle::Fire() {
  for (const auto& confetti : ConfettiParticles)
    if (confetti) confetti->Play();
}
