#pragma once
// A sound clip: PCM samples with their rate and channel count, loaded by resource path
// ("Sounds/Effects/Click" is assets/Sounds/Effects/Click.wav) and shared for the whole run.
// Clips never change once made, so the mixer thread reads them without locks.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Cached by resource path. A missing or unreadable file logs an error naming it and gives an
  // empty clip (length 0, plays nothing), so a broken asset never stops the game.
  static AudioClipPtr Load(std::string_view resource);
  // A clip made in code; `samples` are interleaved, frames x channels, in -1..1.
  static AudioClipPtr FromSamples(std::string name, int frequency, int channels,
                                  std::vector<float> samples);
  // Forgets every loaded clip (tests); clips still held elsewhere stay alive.
  static void ClearCache();

  // The file name without folder or extension ("Click"); `resource` is the full path it was
  // loaded from (empty for clips made in code).
  const std::string& name() const { return name_; }
  const std::string& resource() const { return resource_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames per channel.
  std::size_t samples() const { return frames_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.f; }
  bool empty() const { return frames_ == 0; }
  // Interleaved samples in -1..1.
  const std::vector<float>& data() const { return data_; }

  AudioClip(std::string name, std::string resource, int frequency, int channels,
            std::vector<float> samples);

 private:
  std::string name_;
  std::string resource_;
  int frequency_ = 0;
  int channels_ = 1;
  std::size_t frames_ = 0;
  std::vector<float> data_;
};

}  // namespace engine
