/*
 * Loads WAV files as read-only float clips and shares them through one process-wide cache.
 * AudioClip::Load checks the cache and on a miss calls LoadUncached, which resolves, reads and
 * converts the file; FromSamples doesn't touch the cache. A failed load gives an empty clip, not
 * null, and that clip is cached too, so the file isn't tried again until ClearCache.
 */
#include "platform/audio/audio_clip.h"

#include <map>
#include <mutex>

#include "platform/assets/resource_path.h"
#include "platform/audio/wav_file.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct ClipCache {
  std::mutex mutex;
  // Keyed by assets root and resource, so a test's own assets folder never sees another's clips.
  std::map<std::string, AudioClipPtr, std::less<>> clips;
};

// Allocated once and not freed, so the cache stays usable while other static objects are being
// destroyed at exit.
ClipCache& Cache() {
  static ClipCache* cache = new ClipCache();
  return *cache;
}

// "Sounds/Effects/Click" gives "Click"; a path without a slash is returned whole.
std::string LastSegment(std::string_view resource) {
  const std::size_t slash = resource.rfind('/');
  return std::string(slash == std::string_view::npos ? resource : resource.substr(slash + 1));
}

AudioClipPtr LoadUncached(std::string_view resource) {
  const std::string name = LastSegment(resource);
  // The zero frequency makes the constructor set zero frames, and length() then returns 0 without
  // dividing.
  auto empty = [&] {
    return std::make_shared<const AudioClip>(name, std::string(resource), 0, 1,
                                             std::vector<float>{});
  };
  std::optional<std::filesystem::path> file = ResolveResource(resource, ".wav");
  if (!file) return empty();  // the resolver logged why
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*file, ec)) {
    Log::Errorf("Audio clip \"{}\" not found: no file {}", resource, file->string());
    return empty();
  }
  std::string error;
  std::optional<WavData> wav = ReadWavFile(*file, &error);
  if (!wav) {
    Log::Errorf("Audio clip \"{}\" could not be loaded: {}", resource, error);
    return empty();
  }
  std::vector<float> samples(wav->samples.size());
  // Scales to -1..1: -32768 becomes -1 and 16384 becomes 0.5.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = wav->samples[i] / 32768.f;
  return std::make_shared<const AudioClip>(name, std::string(resource), wav->frequency,
                                           wav->channels, std::move(samples));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string resource, int frequency, int channels,
                     std::vector<float> samples)
    : name_(std::move(name)),
      resource_(std::move(resource)),
      frequency_(frequency),
      channels_(channels == 2 ? 2 : 1),
      data_(std::move(samples)) {
  // Whole frames only: 7 stereo samples give 3 frames, and the resize below trims the data to 6. A
  // frequency of zero or less empties the clip.
  frames_ = frequency_ > 0 ? data_.size() / static_cast<std::size_t>(channels_) : 0;
  data_.resize(frames_ * static_cast<std::size_t>(channels_));
}

AudioClipPtr AudioClip::Load(std::string_view resource) {
  // The line break keeps the root and the resource from running together in the key.
  const std::string key = AssetsRoot().string() + '\n' + std::string(resource);
  ClipCache& cache = Cache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.clips.find(key);
    if (it != cache.clips.end()) return it->second;
  }
  // Loaded outside the lock; a racing load of the same clip keeps the first one stored.
  AudioClipPtr clip = LoadUncached(resource);
  std::lock_guard lock(cache.mutex);
  return cache.clips.emplace(key, std::move(clip)).first->second;
}

AudioClipPtr AudioClip::FromSamples(std::string name, int frequency, int channels,
                                    std::vector<float> samples) {
  // The resource is left empty, so the field codec writes such a clip as null.
  return std::make_shared<const AudioClip>(std::move(name), std::string(), frequency, channels,
                                           std::move(samples));
}

void AudioClip::ClearCache() {
  ClipCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.clips.clear();
}

}  // namespace engine
