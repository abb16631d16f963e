#pragma once
// A particle effect with its sound; either part may be absent and is then skipped.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/render/particle_system.h"

namespace EndlessRacer {

struct ParticleSoundPack {
  engine::Ref<engine::ParticleSystem> particleSystem;
  engine::Ref<engine::AudioSource> soundSource;
  RECORD_FIELDS(particleSystem, soundSource)

  bool operator==(const ParticleSoundPack& o) const {
    return particleSystem == o.particleSystem && soundSource == o.soundSource;
  }

  // Moves the system there and plays it with its children; plays the sound.
  void DoEffectAndSound(const glm::vec3& position) const;
  void DoEffectAndSound(const engine::Transform& at) const;
  // Emits where asked without moving the system; the sound only when it has a clip.
  void DoEmitAndSound(const glm::vec3& position, int count, float startSize) const;
};

}  // namespace EndlessRacer
