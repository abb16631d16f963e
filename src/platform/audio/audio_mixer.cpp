/*
 * Builds mixers from descriptions and shares them through a process-wide cache, so until the cache
 * is cleared, callers naming the same resource under the same assets root get one mixer with its
 * current volumes. Load reads the JSON and passes it to Create, which gives up at the first
 * inconsistent entry. Game code then sets volumes through exposed names that map to group
 * pointers; the mixer owns its groups and keeps them all after Create, so those pointers last as
 * long as it does.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/assets/data_asset.h"
#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct MixerCache {
  // Guards the map, not the mixers in it: volume changes on a loaded mixer take no lock.
  std::mutex mutex;
  std::map<std::string, AudioMixerPtr, std::less<>> mixers;
};

MixerCache& Cache() {
  static MixerCache* cache = new MixerCache();
  return *cache;
}

}  // namespace

AudioMixerPtr AudioMixer::Create(std::string name, const Description& description,
                                 std::string* error) {
  auto fail = [&](std::string message) -> AudioMixerPtr {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // master() hands out the front group, so a mixer without groups is refused here.
  if (description.groups.empty()) return fail("groups: a mixer needs at least its root group");
  auto mixer = std::make_shared<AudioMixer>(std::move(name));
  for (std::size_t i = 0; i < description.groups.size(); ++i) {
    const GroupSpec& spec = description.groups[i];
    const std::string where = "groups[" + std::to_string(i) + "]";
    if (spec.name.empty()) return fail(where + ".name: empty");
    if (mixer->Group(spec.name))
      return fail(where + ".name: \"" + spec.name + "\" is listed twice");
    AudioMixerGroup* parent = nullptr;
    if (i == 0) {
      if (!spec.parent.empty()) return fail(where + ".parent: the first group is the root");
    } else {
      if (spec.parent.empty()) return fail(where + ".parent: only the first group has none");
      // The lookup sees just the groups added so far, so a parent must come earlier in the list.
      // That also rules out cycles, which would make the walks up the parent chain endless.
      parent = mixer->Group(spec.parent);
      if (!parent)
        return fail(where + ".parent: no group \"" + spec.parent + "\" listed before it");
    }
    if (std::isnan(spec.volume)) return fail(where + ".volume: not a number");
    // Each group has its own allocation, so parent pointers stay valid when the vector grows.
    mixer->groups_.push_back(
        std::make_unique<AudioMixerGroup>(*mixer, spec.name, parent, spec.volume));
  }
  for (std::size_t i = 0; i < description.exposed.size(); ++i) {
    const ExposedSpec& spec = description.exposed[i];
    const std::string where = "exposed[" + std::to_string(i) + "]";
    if (spec.name.empty()) return fail(where + ".name: empty");
    if (mixer->exposed_.count(spec.name))
      return fail(where + ".name: \"" + spec.name + "\" is exposed twice");
    AudioMixerGroup* group = mixer->Group(spec.group);
    if (!group) return fail(where + ".group: no group \"" + spec.group + "\"");
    mixer->exposed_.emplace(spec.name, group);
  }
  return mixer;
}

AudioMixerPtr AudioMixer::Load(std::string_view resource) {
  // The assets root is part of the key, so the same resource name under another root is a separate
  // mixer.
  const std::string key = AssetsRoot().string() + '\n' + std::string(resource);
  MixerCache& cache = Cache();
  // Held through reading and building, so two threads asking for one resource cannot end up with
  // two mixers.
  std::lock_guard lock(cache.mutex);
  auto it = cache.mixers.find(key);
  if (it != cache.mixers.end()) return it->second;

  std::string file;
  std::optional<nlohmann::ordered_json> json = detail::ReadDataAssetJson(resource, &file);
  if (!json) return nullptr;
  std::string error;
  std::optional<Description> description = FromJson<Description>(*json, &error, /*strict=*/true);
  AudioMixerPtr mixer;
  if (description) {
    // The mixer is named after the last path segment: "audio/Main" gives "Main", and a path
    // without a slash is used whole.
    std::string name(resource.substr(
        resource.rfind('/') == std::string_view::npos ? 0 : resource.rfind('/') + 1));
    mixer = Create(std::move(name), *description, &error);
  }
  // Failures are not cached, so a later Load reads the file again.
  if (!mixer) {
    detail::LogDataAssetError(resource, file, error);
    return nullptr;
  }
  mixer->resource_ = std::string(resource);
  cache.mixers.emplace(key, mixer);
  return mixer;
}

void AudioMixer::ClearCache() {
  MixerCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // Drops just the cache's references. Mixers still held elsewhere live on, while the next Load
  // builds a separate one at its authored volumes.
  cache.mixers.clear();
}

AudioMixerGroupPtr AudioMixer::master() {
  if (groups_.empty()) return nullptr;
  // Shares ownership with the mixer: a group handle keeps its mixer alive.
  return AudioMixerGroupPtr(shared_from_this(), groups_.front().get());
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) {
  AudioMixerGroup* g = Group(name);
  return g ? AudioMixerGroupPtr(shared_from_this(), g) : nullptr;
}

std::vector<std::string> AudioMixer::GroupNames() const {
  std::vector<std::string> out;
  for (const auto& g : groups_) out.push_back(g->name());
  return out;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  // Caught before the group sees it, because the group's own clamp would turn NaN into silence.
  if (std::isnan(decibels)) {
    WarnOnce(parameter, "was given NaN; the value stays");
    return false;
  }
  g->SetVolume(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  decibels = g->volume();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  g->SetVolume(g->authoredVolume());
  return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
  std::vector<std::string> out;
  for (const auto& [name, g] : exposed_) out.push_back(name);
  return out;
}

AudioMixerGroup* AudioMixer::Group(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

AudioMixerGroup* AudioMixer::Exposed(std::string_view parameter) const {
  auto it = exposed_.find(parameter);
  if (it != exposed_.end()) return it->second;
  WarnOnce(parameter, "is not an exposed parameter");
  return nullptr;
}

// The name and the message together form the key, so one parameter can still warn once for each
// kind of problem.
void AudioMixer::WarnOnce(std::string_view parameter, std::string_view what) const {
  std::string key = std::string(parameter) + '\n' + std::string(what);
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(std::move(key));
  Log::Warningf("Audio mixer \"{}\": \"{}\" {}", name_, parameter, what);
}

}  // namespace engine
