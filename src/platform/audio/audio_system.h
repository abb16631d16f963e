#pragma once
// Drives every playing source once a frame, after LateUpdate: advances playback on unscaled time,
// works out each voice's gains (volume, mute, mixer groups, listener volume and pause, distance
// and pan) and filters, and hands the voices to the backends. Headless runs use the recording
// backend; a window adds the software mixer that feeds the sound device.

#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace engine {

class World;

class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world) : world_(world) {}

  // The current world's audio system, or null.
  static AudioSystem* Current();

  int Order() const override { return 900; }
  void LateFrame() override;

  void AddBackend(std::shared_ptr<AudioBackend> backend);
  void RemoveBackend(const AudioBackend* backend);
  // The first backend of type T, or null.
  template <class T>
  T* FindBackend() const {
    for (const auto& b : backends_)
      if (T* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  float listenerVolume() const { return listener_volume_; }
  void SetListenerVolume(float volume);
  bool listenerPaused() const { return listener_paused_; }
  void SetListenerPaused(bool paused) { listener_paused_ = paused; }

  // The voices handed to the backends by the last frame. When every backend only counts them
  // (headless) none are listed, only counted, unless `SetVoiceDetail(true)`.
  std::span<const VoiceState> Voices() const { return voices_; }
  void SetVoiceDetail(bool always) { always_detail_ = always; }

  // Source side: a source with something to play asks to be driven; events go to the backends.
  void Track(AudioSource& source);
  void Emit(const AudioEvent& event);

 private:
  void Spatialise(const AudioSource& source, const class AudioListener* listener, float& left,
                  float& right) const;

  World& world_;
  std::vector<std::shared_ptr<AudioBackend>> backends_;
  std::vector<Ref<AudioSource>> tracked_;
  std::vector<VoiceState> voices_;
  float listener_volume_ = 1;
  bool listener_paused_ = false;
  bool always_detail_ = false;
};

}  // namespace engine
