/*
 * Keeps a source's playback as voices: an optional main voice for its own clip and a list of
 * one-shots, each with a position in clip frames. Starting a sound emits an event, stores a voice
 * and registers the source through Track; the audio system then advances the voices each frame and
 * collects them for output. One pause flag covers the main voice and the one-shots alike. Without
 * an audio system in the world, events are dropped and nothing here moves the voices on.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

REGISTER_COMPONENT(AudioSource)

namespace {

// A source keeps at most this many one-shots; the oldest gives way, so a caller firing every
// frame cannot pile up voices without bound.
constexpr std::size_t kMaxOneShots = 32;

// NaN is tested first because std::clamp would hand it straight back.
float Clamp01(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

std::string ClipLabel(const AudioClip& clip) {
  return clip.resource().empty() ? clip.name() : clip.resource();
}

}  // namespace

// One counter serves all sources, so ids do not repeat between them; 0, the default of a Voice, is
// never given out.
std::uint64_t AudioSource::NextVoiceId() {
  static std::uint64_t next = 1;
  return next++;
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warningf("Cannot play the disabled audio source on {}", transform().Path());
    return;
  }
  main_.reset();
  paused_ = false;
  // The start time is used up here, even without a clip, so the next Play begins at 0 unless
  // SetTime is called again.
  const double start = std::exchange(start_seconds_, 0.0);
  if (!clip) return;
  Voice v;
  v.id = NextVoiceId();
  v.clip = clip;
  // Seconds become clip frames: 1.5 s at 44100 Hz is frame 66150. A start past the end is held at
  // the clip's length.
  v.position = std::clamp(start * clip->frequency(), 0.0, static_cast<double>(clip->samples()));
  Emit(AudioEvent::Kind::Play, clip.get(), 1.f);
  // An empty clip (a file that failed to load) is recorded as played but has nothing to sound.
  if (clip->empty()) return;
  main_ = std::move(v);
  Track();
}

void AudioSource::Stop() {
  // Read before the voices are cleared, so that stopping or disabling a silent source emits no
  // event.
  const bool had_voices = HasVoices();
  main_.reset();
  one_shots_.clear();
  paused_ = false;
  start_seconds_ = 0;
  if (had_voices) Emit(AudioEvent::Kind::Stop, clip.get(), 1.f);
}

void AudioSource::Pause() {
  if (paused_ || !HasVoices()) return;
  paused_ = true;
  Emit(AudioEvent::Kind::Pause, clip.get(), 1.f);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Emit(AudioEvent::Kind::UnPause, clip.get(), 1.f);
}

void AudioSource::PlayOneShot(AudioClipPtr one_shot, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Warningf("Cannot play a one-shot on the disabled audio source on {}", transform().Path());
    return;
  }
  if (!one_shot) {
    Log::Errorf("PlayOneShot without a clip on {}", transform().Path());
    return;
  }
  Emit(AudioEvent::Kind::OneShot, one_shot.get(), volumeScale);
  if (one_shot->empty()) return;
  if (one_shots_.size() >= kMaxOneShots) one_shots_.erase(one_shots_.begin());
  Voice v;
  v.id = NextVoiceId();
  v.clip = std::move(one_shot);
  // Negative or NaN scales become silence, but there is no upper limit: 1.5 plays louder than the
  // source's volume.
  v.scale = std::isnan(volumeScale) ? 0.f : std::max(volumeScale, 0.f);
  one_shots_.push_back(std::move(v));
  Track();
}

// Turns false as soon as `clip` is reassigned, before the old voice is dropped by the next
// advance.
bool AudioSource::isPlaying() const {
  return main_ && !paused_ && main_->clip == clip;
}

float AudioSource::time() const {
  if (main_ && main_->clip == clip)
    return static_cast<float>(main_->position / main_->clip->frequency());
  return static_cast<float>(start_seconds_);
}

// Moves the main voice if it still plays the source's clip; otherwise the time waits for the next
// Play.
void AudioSource::SetTime(float seconds) {
  const double t = std::isnan(seconds) ? 0.0 : std::max(0.0, static_cast<double>(seconds));
  if (main_ && main_->clip == clip) {
    main_->position =
        std::min(t * main_->clip->frequency(), static_cast<double>(main_->clip->samples()));
    // Ordinary advancing leaves this count alone, so a change in it marks a jump in position.
    ++main_->seek;
  } else {
    start_seconds_ = t;
  }
}

float AudioSource::EffectiveVolume() const {
  if (mute) return 0;
  float v = Clamp01(volume);
  // Applied after the clamp, so a group gain of 2 can lift a volume of 1 to 2.
  if (outputAudioMixerGroup) v *= outputAudioMixerGroup->Gain();
  return v;
}

// The swap check comes before the pause check, so a replaced clip is dropped even while paused.
// One-shots pass false for looping and end regardless of `loop`.
void AudioSource::AdvanceAll(float seconds) {
  // A clip swapped while playing ends the old one.
  if (main_ && main_->clip != clip) main_.reset();
  if (paused_) return;
  if (main_ && !Step(*main_, seconds, loop)) main_.reset();
  std::erase_if(one_shots_, [&](Voice& v) { return !Step(v, seconds, false); });
}

// The gains passed in already hold the source's volume, so only the voice's own scale is applied
// here.
void AudioSource::CollectVoices(float gain_left, float gain_right, float low_pass_hz,
                                float high_pass_hz, std::vector<VoiceState>& out) const {
  auto add = [&](const Voice& v, bool looping) {
    VoiceState s;
    s.id = v.id;
    s.clip = v.clip;
    s.position = v.position;
    s.seek = v.seek;
    s.pitch = EffectivePitch();
    s.gain_left = gain_left * v.scale;
    s.gain_right = gain_right * v.scale;
    s.loop = looping;
    s.paused = paused_;
    s.low_pass_hz = low_pass_hz;
    s.high_pass_hz = high_pass_hz;
    out.push_back(std::move(s));
  };
  if (MainSounds()) add(*main_, loop);
  for (const Voice& v : one_shots_) add(v, false);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Emit(AudioEvent::Kind kind, const AudioClip* played, float scale) const {
  World& world = gameObject().world();
  AudioSystem* system = world.GetSystem<AudioSystem>();
  if (!system) return;
  AudioEvent e;
  e.kind = kind;
  e.frame = world.clock().frameCount();
  e.time = world.clock().time();
  e.realtime = world.clock().unscaledTime();
  e.source_id = InstanceId();
  e.source = transform().Path();
  if (played) e.clip = ClipLabel(*played);
  e.scale = scale;
  // A one-shot at volume 0.5 and scale 0.8 reports 0.4. Mute and the mixer group are reported in
  // their own fields and not multiplied in.
  e.volume = Clamp01(volume) * (kind == AudioEvent::Kind::OneShot ? scale : 1.f);
  e.pitch = EffectivePitch();
  e.loop = kind == AudioEvent::Kind::OneShot ? false : loop;
  e.mute = mute;
  if (outputAudioMixerGroup) e.group = outputAudioMixerGroup->Path();
  system->Emit(e);
}

// Needed for every new voice, since the system drops a source once it has none left; repeated
// calls add no second entry.
void AudioSource::Track() {
  if (AudioSystem* system = gameObject().world().GetSystem<AudioSystem>()) system->Track(*this);
}

}  // namespace engine
