#pragma once
// Where the audio system's output goes: the recording backend (headless runs and tests) or the
// software mixer (the window's sound device). Called on the main thread.

#include <cstddef>
#include <span>

#include "platform/audio/audio_event.h"
#include "platform/audio/voice_state.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A source started, stopped, paused or resumed.
  virtual void OnEvent(const AudioEvent& event) {}
  // Every voice still sounding after this frame's playback advance.
  virtual void Submit(std::span<const VoiceState> voices) {}
  // False when the backend only counts voices. When no backend wants them, the system lists no
  // voices (nor works out their gains) and only tells each backend how many sound (Count).
  virtual bool WantsVoiceDetail() const { return true; }
  virtual void Count(std::size_t sounding) {}
};

}  // namespace engine
