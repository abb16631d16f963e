/*
 * Creates configured audio sources on child objects of an owner and adds filters to existing ones.
 * Both creation overloads end in the one that takes the mixer first, which finds or makes the
 * holder object, builds the source while it is inactive, and then switches it on. A source can be
 * set to destroy its object after the length of its clip.
 */
#include "endless/audio_helper.h"

#include "platform/audio/audio_high_pass_filter.h"
#include "platform/audio/audio_low_pass_filter.h"
#include "platform/core/world.h"

namespace EndlessRacer {

engine::AudioSource* AudioHelper::NewAudioSource(engine::GameObject& owner, std::string_view name,
                                                 float minDistance, float maxDistance, float volume,
                                                 const engine::AudioClipPtr& clip, bool loop,
                                                 bool playNow, bool destroyAfterFinished,
                                                 const engine::AudioMixerGroupPtr& mixer) {
  // Only reorders the arguments, so both overloads behave alike.
  return NewAudioSource(mixer, owner, name, minDistance, maxDistance, volume, clip, loop, playNow,
                        destroyAfterFinished);
}

engine::AudioSource* AudioHelper::NewAudioSource(const engine::AudioMixerGroupPtr& mixer,
                                                 engine::GameObject& owner, std::string_view name,
                                                 float minDistance, float maxDistance, float volume,
                                                 const engine::AudioClipPtr& clip, bool loop,
                                                 bool playNow, bool destroyAfterFinished) {
  engine::World& world = owner.world();
  // The holder is looked up by name and reused, so renaming it elsewhere would lead to a second
  // one.
  engine::Transform* holder = owner.transform().Find("All Audio Sources");
  if (!holder) holder = &world.CreateObject("All Audio Sources", &owner.transform()).transform();
  engine::GameObject& g = world.CreateObject(std::string(name), holder);
  // The source starts at the owner's pose and, as a descendant, moves along with it.
  g.transform().SetPose(owner.transform().Position(), owner.transform().Rotation());
  // Set up inactive so the source does not start before it is configured.
  g.SetActive(false);
  engine::AudioSource* source = g.AddComponent<engine::AudioSource>();
  // Without a mixer group the source keeps its default output.
  if (mixer) source->outputAudioMixerGroup = mixer;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  source->dopplerLevel = 0.5f;
  // Two zero distances mean a flat sound with no position, for example for an interface; any other
  // pair, such as 5 and 50, makes it fully positional.
  source->spatialBlend = (minDistance == 0 && maxDistance == 0) ? 0.f : 1.f;
  source->playOnAwake = playNow;
  g.SetActive(true);
  // Activation may already have started the source through playOnAwake; the check avoids starting
  // it twice.
  if (playNow && !source->isPlaying()) source->Play();
  // The delay counts from now, even if playNow is false or the source loops. Without a clip it is
  // zero, so the returned pointer must not be kept.
  if (destroyAfterFinished) world.Destroy(g, clip ? clip->length() : 0.f);
  return source;
}

void AudioHelper::NewHighPassFilter(engine::AudioSource* source, float cutoff, float resonance) {
  if (!source) return;
  // The filter sits on the source's own object, so other sources under the holder are not filtered
  // by it. Each call adds another component.
  auto* f = source->gameObject().AddComponent<engine::AudioHighPassFilter>();
  f->cutoffFrequency = cutoff;
  f->highpassResonanceQ = resonance;
}

void AudioHelper::NewLowPassFilter(engine::AudioSource* source, float cutoff) {
  if (!source) return;
  auto* f = source->gameObject().AddComponent<engine::AudioLowPassFilter>();
  f->cutoffFrequency = cutoff;
}

}  // namespace EndlessRacer
