/*
 * Drives the sources that have voices and passes the result to the backends. Sources add
 * themselves through Track when a sound starts; LateFrame advances each one, drops those that are
 * finished or destroyed, and either collects full voice states or just counts them. Source events
 * take a separate path, going straight to the backends through Emit.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_high_pass_filter.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_low_pass_filter.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Gives 0 when the object has no enabled filter of this type or its cutoff is NaN; real cutoffs
// are at least 10.
template <class Filter>
float CutoffOn(const GameObject& object) {
  const Filter* f = object.GetComponent<Filter>();
  if (!f || !f->Enabled() || std::isnan(f->cutoffFrequency)) return 0.f;
  return std::max(f->cutoffFrequency, 10.f);
}

}  // namespace

AudioSystem* AudioSystem::Current() {
  World* world = World::Current();
  return world ? world->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::AddBackend(std::shared_ptr<AudioBackend> backend) {
  if (backend) backends_.push_back(std::move(backend));
}

void AudioSystem::RemoveBackend(const AudioBackend* backend) {
  std::erase_if(backends_, [&](const auto& b) { return b.get() == backend; });
}

void AudioSystem::SetListenerVolume(float volume) {
  listener_volume_ = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSystem::Track(AudioSource& source) {
  for (const Ref<AudioSource>& r : tracked_)
    if (r.Get() == &source) return;
  tracked_.emplace_back(&source);
}

void AudioSystem::Emit(const AudioEvent& event) {
  for (const auto& b : backends_) b->OnEvent(event);
}

// With minDistance 2, distance 8 and blend 0.5, the fade is 0.25 and the attenuation 0.625. A
// source directly to the right then pans by 0.5, giving left 0.3125 and right 0.625.
void AudioSystem::Spatialise(const AudioSource& source, const AudioListener* listener, float& left,
                             float& right) const {
  left = right = 1.f;
  const float blend =
      std::isnan(source.spatialBlend) ? 0.f : std::clamp(source.spatialBlend, 0.f, 1.f);
  if (blend <= 0.f || !listener) return;
  const glm::vec3 ear = listener->transform().Position();
  const glm::vec3 offset = source.transform().Position() - ear;
  const float distance = glm::length(offset);
  // The floor keeps the fade from becoming 0 / 0 at the listener's position, and `far` is never
  // below `near` because std::clamp needs ordered bounds.
  const float near = std::max(std::isnan(source.minDistance) ? 1.f : source.minDistance, 0.01f);
  const float far = std::max(std::isnan(source.maxDistance) ? near : source.maxDistance, near);
  const float fade = near / std::clamp(distance, near, far);
  const float attenuation = 1.f + (fade - 1.f) * blend;
  float pan = 0.f;
  if (distance > 1e-4f) {
    // The inverse rotation turns the world direction into the listener's own axes, where x runs
    // from left to right.
    const glm::vec3 local = glm::inverse(listener->transform().Rotation()) * (offset / distance);
    pan = std::clamp(local.x, -1.f, 1.f) * blend;
  }
  // Balance law: the centre keeps full level, a hard side loses the other channel.
  left = attenuation * std::min(1.f, 1.f - pan);
  right = attenuation * std::min(1.f, 1.f + pan);
}

void AudioSystem::LateFrame() {
  const float dt = world_.clock().unscaledDeltaTime();
  // Headless backends only count voices; gains, pan and filters are then not worked out.
  bool detail = always_detail_ || backends_.empty();
  // One backend wanting detail is enough: all of them then get Submit, and none gets Count.
  for (const auto& b : backends_) detail = detail || b->WantsVoiceDetail();
  const AudioListener* listener = detail ? AudioListener::Active(world_) : nullptr;
  voices_.clear();
  std::size_t sounding = 0;
  // The predicate does the frame's work as well as the removal: returning true drops the source
  // from the list. Nothing called from it may reach Track, which could grow the vector during the
  // walk.
  std::erase_if(tracked_, [&](const Ref<AudioSource>& r) {
    AudioSource* source = r.Get();
    if (!source || !source->HasVoices()) return true;
    const bool held = listener_paused_ && !source->ignoreListenerPause;
    // A held source still advances, by zero seconds, so a clip swapped during the listener pause
    // is dropped while other positions stay put.
    source->Advance(held ? 0.f : dt);
    if (!source->HasVoices()) return true;
    if (!detail) {
      sounding += source->VoiceCount();
      return false;
    }
    // Marks where this source's voices begin, so the listener pause below flags only those and not
    // voices collected earlier.
    const std::size_t first = voices_.size();
    float left = 1, right = 1;
    Spatialise(*source, listener, left, right);
    const float gain = source->EffectiveVolume() * listener_volume_;
    const GameObject& object = source->gameObject();
    source->CollectVoices(gain * left, gain * right, CutoffOn<AudioLowPassFilter>(object),
                          CutoffOn<AudioHighPassFilter>(object), voices_);
    if (held)
      for (std::size_t i = first; i < voices_.size(); ++i) voices_[i].paused = true;
    return false;
  });
  for (const auto& b : backends_) {
    if (detail)
      b->Submit(voices_);
    else
      b->Count(sounding);
  }
}

}  // namespace engine
