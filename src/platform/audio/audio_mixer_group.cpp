/*
 * Holds one group's volume within the allowed decibel range and works out its path and total gain
 * by following parent pointers up to the root.
 */
#include "platform/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/decibels.h"

namespace engine {
namespace {

constexpr float kMaxDecibels = 20.f;

float ClampDecibels(float db) {
  return std::isnan(db) ? kSilentDecibels : std::clamp(db, kSilentDecibels, kMaxDecibels);
}

}  // namespace

// The authored value is copied from the already clamped volume, so volume_db_ must stay declared
// before authored_db_.
AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent,
                                 float volume_db)
    : mixer_(&mixer),
      name_(std::move(name)),
      parent_(parent),
      volume_db_(ClampDecibels(volume_db)),
      authored_db_(volume_db_) {}

std::string AudioMixerGroup::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void AudioMixerGroup::SetVolume(float decibels) {
  volume_db_ = ClampDecibels(decibels);
}

float AudioMixerGroup::Gain() const {
  float gain = DecibelsToLinear(volume_db_);
  // Gains multiply: -20 dB under -20 dB gives 0.1 x 0.1 = 0.01. The walk stops early at silence.
  for (const AudioMixerGroup* g = parent_; g && gain > 0; g = g->parent_)
    gain *= DecibelsToLinear(g->volume_db_);
  return gain;
}

}  // namespace engine
