/*
 * Keeps one process-wide list of enabled listeners in the order they were enabled, and finds the
 * one a world hears through by searching from the newest end. Volume and pause are not stored
 * here: the static accessors pass them to the current world's audio system. Without such a system
 * the setters do nothing and the getters report full volume and not paused.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/assets/component_registry.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

REGISTER_COMPONENT(AudioListener)

namespace {

// Enabled listeners of every world, oldest first (main thread only).
std::vector<AudioListener*>& EnabledListeners() {
  // Allocated once and not deleted, so a listener destroyed during static teardown can still
  // unlist itself.
  static std::vector<AudioListener*>* list = new std::vector<AudioListener*>();
  return *list;
}

}  // namespace

AudioListener::AudioListener() = default;

AudioListener::~AudioListener() {
  Unlist();
}

void AudioListener::OnEnable() {
  // Removing first keeps one entry per listener and puts a re-enabled one at the newest end.
  Unlist();
  EnabledListeners().push_back(this);
}

void AudioListener::OnDisable() {
  Unlist();
}

void AudioListener::Unlist() {
  std::erase(EnabledListeners(), this);
}

AudioListener* AudioListener::Active(const World& world) {
  const auto& list = EnabledListeners();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (&(*it)->gameObject().world() == &world && (*it)->IsActiveAndEnabled()) return *it;
  return nullptr;
}

float AudioListener::volume() {
  AudioSystem* system = AudioSystem::Current();
  return system ? system->listenerVolume() : 1.f;
}

void AudioListener::SetVolume(float volume) {
  if (AudioSystem* system = AudioSystem::Current()) system->SetListenerVolume(volume);
}

bool AudioListener::pause() {
  AudioSystem* system = AudioSystem::Current();
  return system && system->listenerPaused();
}

void AudioListener::SetPause(bool paused) {
  if (AudioSystem* system = AudioSystem::Current()) system->SetListenerPaused(paused);
}

}  // namespace engine
