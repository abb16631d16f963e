/*
 * Builds a positioned audio source for a car on a child object of its own, gathered under one
 * shared holder. The source is fully set up before it plays, and a one-shot sound takes its object
 * with it when it ends.
 */
#include "level/vehicle/vxt_core.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

engine::AudioSource* VXT_Core::NewAudioSource(std::string_view mixer, engine::GameObject& car,
                                              const glm::vec3& localPosition, std::string_view name,
                                              float minDistance, float maxDistance, float volume,
                                              const engine::AudioClipPtr& clip, bool loop,
                                              bool playNow, bool destroyAfterFinished) {
  (void)mixer;  // the game's mixer groups come with the sound service
  engine::World& world = car.world();
  engine::Transform* holder = car.transform().Find("All Audio Sources");
  // The first sound creates the holder; later ones find it by name, so the string must match the
  // lookup above.
  if (!holder) holder = &world.CreateObject("All Audio Sources", &car.transform()).transform();
  engine::GameObject& g = world.CreateObject(std::string(name), holder);
  g.transform().SetLocalPosition(localPosition);
  engine::AudioSource* source = g.AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 1;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  if (playNow) source->Play();
  // Destruction is timed by the clip's length alone, so a looping source with this flag would also
  // end after one pass.
  if (destroyAfterFinished) world.Destroy(g, clip ? clip->length() : 0.f);
  return source;
}
