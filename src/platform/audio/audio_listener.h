#pragma once
// Where the game is heard from (usually on the camera). With several enabled, the one enabled
// last is used; with none, positional sources are heard flat, as if beside the listener.
// The global volume and pause act on every source of the current world's audio system.

#include "platform/core/component.h"

namespace engine {

class World;

class AudioListener : public Component {
 public:
  AudioListener();
  ~AudioListener() override;

  void OnEnable() override;
  void OnDisable() override;

  // 0..1 over everything heard.
  static float volume();
  static void SetVolume(float volume);
  // Holds every source except those with `ignoreListenerPause` (they keep their place).
  static bool pause();
  static void SetPause(bool paused);

  // The listener in use for `world`, or null.
  static AudioListener* Active(const World& world);

 private:
  void Unlist();
};

}  // namespace engine
