/*
 * Fires a particle effect and its sound together, looking up each reference on the call so that
 * one can be absent without silencing the other.
 */
#include "endless/particle_sound_pack.h"

#include "platform/core/game_object.h"

namespace EndlessRacer {

void ParticleSoundPack::DoEffectAndSound(const glm::vec3& position) const {
  if (engine::ParticleSystem* ps = particleSystem.Get()) {
    // Moved before Play, so the first particles already come out at the new place.
    ps->transform().SetPosition(position);
    ps->Play(true);
  }
  if (engine::AudioSource* s = soundSource.Get()) s->Play();
}

// Reads the position once; the effect does not follow the transform afterwards.
void ParticleSoundPack::DoEffectAndSound(const engine::Transform& at) const {
  DoEffectAndSound(at.Position());
}

void ParticleSoundPack::DoEmitAndSound(const glm::vec3& position, int count,
                                       float startSize) const {
  if (engine::ParticleSystem* ps = particleSystem.Get()) {
    engine::ParticleEmitParams params;
    params.position = position;
    params.startSize = startSize;
    ps->Emit(params, count);
  }
  if (engine::AudioSource* s = soundSource.Get())
    if (s->clip) s->Play();
}

}  // namespace EndlessRacer
