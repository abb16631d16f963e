#pragma once
// An audio mixer: a tree of groups with volumes in decibels, some of them exposed by name so game
// code can set them ("masterVolume", "bgVolume"). Authored as assets/<resource>.json:
//
//   {"groups": [{"name": "Master"},
//               {"name": "Music", "parent": "Master", "volume": 0}],
//    "exposed": [{"name": "masterVolume", "group": "Master"},
//                {"name": "bgVolume", "group": "Music"}]}
//
// The first group is the root; every other names a parent listed before it. Mixers are shared
// assets: a value set on one stays for the whole run, as the game expects of its mixer.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/audio/audio_mixer_group.h"

namespace engine {

class AudioMixer;
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  struct GroupSpec {
    std::string name;
    std::string parent;
    float volume = 0;
    RECORD_FIELDS(name, parent, volume)
  };
  struct ExposedSpec {
    std::string name;
    std::string group;
    RECORD_FIELDS(name, group)
  };
  struct Description {
    std::vector<GroupSpec> groups;
    std::vector<ExposedSpec> exposed;
    RECORD_FIELDS(groups, exposed)
  };

  // Cached by resource path; nullptr with a logged error naming the file and what is wrong.
  static AudioMixerPtr Load(std::string_view resource);
  // A mixer from a description (tests, tools); nullptr with `error` set when it is inconsistent.
  static AudioMixerPtr Create(std::string name, const Description& description, std::string* error);
  static void ClearCache();

  const std::string& name() const { return name_; }
  const std::string& resource() const { return resource_; }

  // The root group.
  AudioMixerGroupPtr master();
  // A group by its name (names are unique within a mixer); null when there is none.
  AudioMixerGroupPtr FindGroup(std::string_view name);
  std::vector<std::string> GroupNames() const;

  // Exposed parameters, in decibels. False (and a warning, once per name) for an unknown name
  // or a NaN value.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Back to the authored value.
  bool ClearFloat(std::string_view parameter);
  std::vector<std::string> ExposedParameters() const;

  // Use Create or Load.
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}

 private:
  AudioMixerGroup* Group(std::string_view name) const;
  AudioMixerGroup* Exposed(std::string_view parameter) const;
  void WarnOnce(std::string_view parameter, std::string_view what) const;

  std::string name_;
  std::string resource_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
