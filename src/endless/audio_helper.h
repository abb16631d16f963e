/*
 * Callers get back a pointer to a source that is already configured and, if asked, playing, and
 * can pass it on to the filter functions. The struct holds no state, so everything it makes lives
 * in the owner's world.
 */
#pragma once
// Makes audio sources on their own child objects under the owner's "All Audio Sources".

#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace EndlessRacer {

struct AudioHelper {
  // The pointer is not owned by the caller. With destroyAfterFinished it is valid only until the
  // clip's length has passed.
  static engine::AudioSource* NewAudioSource(engine::GameObject& owner, std::string_view name,
                                             float minDistance, float maxDistance, float volume,
                                             const engine::AudioClipPtr& clip, bool loop,
                                             bool playNow, bool destroyAfterFinished,
                                             const engine::AudioMixerGroupPtr& mixer);
  // The mixer group first; it is applied only when given.
  static engine::AudioSource* NewAudioSource(const engine::AudioMixerGroupPtr& mixer,
                                             engine::GameObject& owner, std::string_view name,
                                             float minDistance, float maxDistance, float volume,
                                             const engine::AudioClipPtr& clip, bool loop,
                                             bool playNow, bool destroyAfterFinished);
  // Both filter functions ignore a null source, so a result can be passed on without a check.
  static void NewHighPassFilter(engine::AudioSource* source, float cutoff, float resonance);
  static void NewLowPassFilter(engine::AudioSource* source, float cutoff);
};

}  // namespace EndlessRacer
