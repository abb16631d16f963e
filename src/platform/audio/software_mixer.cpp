/*
 * Turns the voice list from the last Submit into stereo samples on demand. Submit matches each
 * incoming state to the voice held under the same id, so its cursor, filter memory and current
 * gain carry on, and Configure derives the playback step and filter coefficients from the state.
 * Render then passes each voice through Mix, which adds into the buffer by way of MixRun, and
 * Limit scales the sum. One mutex covers voices, rate and limiter gain; the private helpers take
 * no lock themselves and rely on their caller holding it.
 */
#include "platform/audio/software_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Gain changes glide over this many output frames (about 5 ms at 48 kHz).
constexpr std::size_t kRampFrames = 256;

// Coefficient a for the filter step y += a * (x - y); 0 means the filter is off. For example, 1000
// Hz at a rate of 48000 gives 1 - exp(-0.131), about 0.123.
float OnePole(float cutoff_hz, int rate) {
  if (cutoff_hz <= 0) return 0;
  const float nyquist = 0.5f * static_cast<float>(rate);
  const float fc = std::min(cutoff_hz, nyquist);
  return 1.f - std::exp(-2.f * std::numbers::pi_v<float> * fc / static_cast<float>(rate));
}

}  // namespace

SoftwareMixer::SoftwareMixer(int sample_rate) : rate_(std::max(sample_rate, 1000)) {}

int SoftwareMixer::sampleRate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void SoftwareMixer::SetSampleRate(int sample_rate) {
  std::lock_guard lock(mutex_);
  rate_ = std::max(sample_rate, 1000);
  // Step and coefficients depend on the rate and must be derived again. Cursors count clip frames,
  // so they stay valid.
  for (Voice& v : voices_) Configure(v);
}

void SoftwareMixer::Configure(Voice& v) const {
  const VoiceState& s = v.state;
  const double clip_rate = s.clip ? s.clip->frequency() : 0;
  // A 44100 Hz clip at pitch 1 on a 48000 Hz output advances 0.91875 clip frames per output frame.
  // A zero or negative pitch gives step 0, which Mix skips.
  v.step = clip_rate / rate_ * std::max(s.pitch, 0.f);
  v.low_a = OnePole(s.low_pass_hz, rate_);
  // A high-pass cutoff at or above Nyquist passes nothing; 1 makes the inner low-pass follow the
  // input exactly, so the difference is silence.
  v.high_a = s.high_pass_hz > 0 ? OnePole(s.high_pass_hz, rate_) : 0;
}

void SoftwareMixer::Submit(std::span<const VoiceState> voices) {
  std::lock_guard lock(mutex_);
  // Voices mostly come in the same order frame after frame: try the next old voice first and
  // build the id index only when that guess misses.
  index_.clear();
  std::size_t next = 0;
  merged_.clear();
  for (const VoiceState& s : voices) {
    // MixRun computes count - 1 and reads the clip unchecked, so a voice without samples must
    // never be stored.
    if (!s.clip || s.clip->empty()) continue;
    std::size_t found = voices_.size();
    if (next < voices_.size() && voices_[next].state.id == s.id) {
      found = next;
    } else {
      if (index_.empty())
        for (std::size_t i = 0; i < voices_.size(); ++i) index_[voices_[i].state.id] = i;
      auto it = index_.find(s.id);
      if (it != index_.end()) found = it->second;
    }
    Voice v;
    // Every stored voice had a clip, so a missing one means it was already moved out during this
    // call; a repeated id then starts as a new voice.
    if (found < voices_.size() && voices_[found].state.clip) {
      next = found + 1;
      v = std::move(voices_[found]);
      // Compared before the state is overwritten below, while the old seek count is still there.
      // Only a changed count revives a finished voice; otherwise it stays held but silent for as
      // long as it is submitted.
      if (v.state.seek != s.seek) {
        v.cursor = s.position;
        v.finished = false;
      }
      v.state = s;
      // The glide starts from the gain reached so far, so a change in mid-glide restarts the full
      // ramp without a jump. Going from 1 to 0.5 steps by -0.5 / 256 per frame.
      if (v.gain_left != s.gain_left || v.gain_right != s.gain_right) {
        v.glide_left = kRampFrames;
        v.step_left = (s.gain_left - v.gain_left) / kRampFrames;
        v.step_right = (s.gain_right - v.gain_right) / kRampFrames;
      }
    } else {
      v.state = s;
      v.cursor = s.position;
      v.gain_left = s.gain_left;
      v.gain_right = s.gain_right;
    }
    Configure(v);
    merged_.push_back(std::move(v));
  }
  // Voices absent from the new list end up in merged_ and are dropped by the clear. Swapping keeps
  // both buffers' capacity for the next frame.
  voices_.swap(merged_);
  merged_.clear();
}

// Channel count and filtering are template parameters, so the sample loop does not test them per
// frame. gl and gr refer to the voice's own gains, which lets a glide continue in the next call.
template <int Channels, bool Filtered>
void SoftwareMixer::MixRun(Voice& v, float* out, std::size_t frames, float& gl, float& gr,
                           float dgl, float dgr) const {
  const float* d = v.state.clip->data().data();
  const std::size_t count = v.state.clip->samples();
  const std::size_t last = count - 1;
  const double end = static_cast<double>(count);
  const bool loop = v.state.loop;
  double pos = v.cursor;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t idx = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(idx));
    // At position 2.25 the output is 0.75 of frame 2 plus 0.25 of frame 3. On the last frame a
    // loop blends toward frame 0, while a one-shot holds its last value.
    const std::size_t nxt = idx < last ? idx + 1 : (loop ? 0 : idx);
    float l, r;
    if constexpr (Channels == 1) {
      const float a = d[idx];
      l = a + (d[nxt] - a) * frac;
      if constexpr (Filtered) {
        if (v.low_a > 0) l = v.low_y[0] += v.low_a * (l - v.low_y[0]);
        // The high-pass is the input minus its own low-passed copy, taken after the low-pass
        // above.
        if (v.high_a > 0) l -= (v.high_y[0] += v.high_a * (l - v.high_y[0]));
      }
      r = l;
    } else {
      const float al = d[2 * idx], ar = d[2 * idx + 1];
      l = al + (d[2 * nxt] - al) * frac;
      r = ar + (d[2 * nxt + 1] - ar) * frac;
      if constexpr (Filtered) {
        if (v.low_a > 0) {
          l = v.low_y[0] += v.low_a * (l - v.low_y[0]);
          r = v.low_y[1] += v.low_a * (r - v.low_y[1]);
        }
        if (v.high_a > 0) {
          l -= (v.high_y[0] += v.high_a * (l - v.high_y[0]));
          r -= (v.high_y[1] += v.high_a * (r - v.high_y[1]));
        }
      }
    }
    out[2 * i] += l * gl;
    out[2 * i + 1] += r * gr;
    gl += dgl;
    gr += dgr;
    pos += v.step;
    if (pos >= end) {
      if (!loop) {
        v.finished = true;
        break;
      }
      // fmod rather than one subtraction, because a large step can pass a short clip's end more
      // than once: 25.5 in a 10-frame clip becomes 5.5.
      pos = std::fmod(pos, end);
    }
  }
  v.cursor = pos;
}

void SoftwareMixer::Mix(Voice& v, float* out, std::size_t frames) const {
  // A paused voice keeps its cursor, glide and filter memory untouched, so it resumes where it
  // stopped.
  if (v.finished || v.state.paused || v.step <= 0) return;
  const bool filtered = v.low_a > 0 || v.high_a > 0;
  const bool stereo = v.state.clip->channels() == 2;
  auto run = [&](float* o, std::size_t n, float dgl, float dgr) {
    if (stereo)
      filtered ? MixRun<2, true>(v, o, n, v.gain_left, v.gain_right, dgl, dgr)
               : MixRun<2, false>(v, o, n, v.gain_left, v.gain_right, dgl, dgr);
    else
      filtered ? MixRun<1, true>(v, o, n, v.gain_left, v.gain_right, dgl, dgr)
               : MixRun<1, false>(v, o, n, v.gain_left, v.gain_right, dgl, dgr);
  };
  // The buffer is split where the glide ends: with 100 glide frames left and 512 wanted, 100 run
  // with changing gain and 412 with constant gain.
  std::size_t done = 0;
  if (v.glide_left > 0) {
    done = std::min(frames, v.glide_left);
    run(out, done, v.step_left, v.step_right);
    v.glide_left -= done;
    // Landing on the exact target removes the rounding error of the repeated additions.
    if (v.glide_left == 0) {
      v.gain_left = v.state.gain_left;
      v.gain_right = v.state.gain_right;
    }
  }
  if (done < frames && !v.finished) run(out + 2 * done, frames - done, 0.f, 0.f);
}

// Both channels share one gain, which keeps the stereo balance, and it is stored between calls so
// the release continues across buffers. A peak of 1.78 at gain 1 drops the gain to 0.5, and the
// output is 0.89.
void SoftwareMixer::Limit(float* out, std::size_t frames) {
  // Release: the gain closes the distance to 1 with a time constant of 0.15 s.
  const float release = 1.f - std::exp(-1.f / (0.15f * static_cast<float>(rate_)));
  float gain = limiter_gain_;
  for (std::size_t f = 0; f < frames; ++f) {
    float& l = out[2 * f];
    float& r = out[2 * f + 1];
    gain += (1.f - gain) * release;
    // Attack at once: a frame never leaves louder than the limit.
    const float peak = std::max(std::fabs(l), std::fabs(r)) * gain;
    if (peak > kLimit) gain *= kLimit / peak;
    l = std::clamp(l * gain, -kLimit, kLimit);  // the clamp only catches rounding
    r = std::clamp(r * gain, -kLimit, kLimit);
  }
  limiter_gain_ = gain;
}

void SoftwareMixer::Render(float* out, std::size_t frames) {
  std::fill(out, out + 2 * frames, 0.f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) Mix(v, out, frames);
  Limit(out, frames);
}

void SoftwareMixer::Render(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  scratch_.assign(2 * frames, 0.f);
  for (Voice& v : voices_) Mix(v, scratch_.data(), frames);
  Limit(scratch_.data(), frames);
  // Limit has bounded the samples to 0.89, so the largest result is about 29163 and fits 16 bits.
  for (std::size_t i = 0; i < 2 * frames; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.f));
}

float SoftwareMixer::limiterGain() const {
  std::lock_guard lock(mutex_);
  return limiter_gain_;
}

std::size_t SoftwareMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

std::size_t SoftwareMixer::SoundingCount() const {
  std::lock_guard lock(mutex_);
  // The same conditions under which Mix does not return early.
  return std::count_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return !v.finished && !v.state.paused && v.step > 0; });
}

}  // namespace engine
