#pragma once
// The headless audio backend: remembers what every source was told to do (which clip, at what
// volume, pitch and loop, on which frame) for tests and bug reports, and writes each play to the
// run journal as an "audio" line. It mixes nothing.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class RecordingAudio : public AudioBackend {
 public:
  // Older events are dropped past this many (the oldest half at once), so a long run stays
  // small: a level load plays some forty sounds, and a hundred thousand events of paths and
  // clip names held tens of MB.
  static constexpr std::size_t kMaxEvents = 2048;

  void OnEvent(const AudioEvent& event) override;
  void Submit(std::span<const VoiceState> voices) override;
  bool WantsVoiceDetail() const override { return false; }
  void Count(std::size_t sounding) override { sounding_ = sounding; }

  const std::vector<AudioEvent>& Events() const { return events_; }
  // Plays and one-shots, optionally of one source (by object path), oldest first.
  std::vector<AudioEvent> Plays(std::string_view source = {}) const;
  // The latest play or one-shot, optionally of one source; null when there is none.
  const AudioEvent* LastPlay(std::string_view source = {}) const;
  // Voices sounding after the last frame.
  std::size_t SoundingVoices() const { return sounding_; }
  void Clear();

 private:
  std::vector<AudioEvent> events_;
  std::size_t sounding_ = 0;
};

}  // namespace engine
