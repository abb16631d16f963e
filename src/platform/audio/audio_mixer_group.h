#pragma once
// One group of an audio mixer: a volume in decibels applied to every source routed to it and to
// every group below it. Groups belong to their mixer and live as long as it does.

#include <memory>
#include <string>

namespace engine {

class AudioMixer;
class AudioMixerGroup;
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, float volume_db);
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& name() const { return name_; }
  AudioMixer& audioMixer() const { return *mixer_; }
  // Null for the mixer's root group.
  const AudioMixerGroup* parent() const { return parent_; }
  // "Master/Music" from the root.
  std::string Path() const;

  // Decibels, clamped to -80..20; -80 is silence.
  float volume() const { return volume_db_; }
  void SetVolume(float decibels);
  float authoredVolume() const { return authored_db_; }

  // Linear gain of this group and all above it.
  float Gain() const;

 private:
  AudioMixer* mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volume_db_;
  float authored_db_;
};

}  // namespace engine
