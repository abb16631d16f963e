#pragma once
// The vehicle module's audio-source factory.

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/audio/audio_clip.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class VXT_Core {
 public:
  // A 3D source on a new child `name` of the car's "All Audio Sources" object (created when
  // missing). Not playing unless `playNow`; with `destroyAfterFinished` the object goes once the
  // clip has played (at once for a missing clip). `mixer` names the mixer the source belongs to.
  static engine::AudioSource* NewAudioSource(std::string_view mixer, engine::GameObject& car,
                                             const glm::vec3& localPosition, std::string_view name,
                                             float minDistance, float maxDistance, float volume,
                                             const engine::AudioClipPtr& clip, bool loop,
                                             bool playNow, bool destroyAfterFinished);
};
