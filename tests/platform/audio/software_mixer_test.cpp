// The software mixer's output: sums, limits, resamples by rate and pitch, loops, filters, and
// keeps its own cursor from frame to frame.

#include "platform/audio/software_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_test_clips.h"

namespace engine {
namespace {

using test::ConstantClip;
using test::SineClip;

// Feeds the mixer lists of voices and checks the samples it gives back. Voice builds one entry
// with the same gain on both sides, Submit hands over the whole current list, and Render pulls
// interleaved left and right samples. The mixer keeps state between calls, such as each voice's
// cursor, its gliding gain and the limiter's gain, so the order of Submit and Render matters.
// Constant clips make the expected level a plain sum of level times gain.
VoiceState Voice(std::uint64_t id, AudioClipPtr clip, float gain = 1, float pitch = 1) {
  VoiceState v;
  v.id = id;
  v.clip = std::move(clip);
  v.gain_left = v.gain_right = gain;
  v.pitch = pitch;
  return v;
}

// The buffer starts at 99, a level no test expects, so a sample the mixer leaves unwritten stands
// out. Each frame takes two floats, left first.
std::vector<float> Render(SoftwareMixer& mixer, std::size_t frames) {
  std::vector<float> out(2 * frames, 99.f);
  mixer.Render(out.data(), frames);
  return out;
}

// Output frames until the left channel falls silent.
std::size_t SoundingFrames(const std::vector<float>& out) {
  // Stops at the first exact zero, so it suits clips whose samples are all nonzero, such as
  // constant ones; a sine starts at 0 and would count as no frames.
  std::size_t n = 0;
  while (n < out.size() / 2 && out[2 * n] != 0.f) ++n;
  return n;
}

// Root mean square of the left channel only, leaving out the first `skip_frames`. The buffer must
// hold more frames than that, or there is nothing to divide by.
float Rms(const std::vector<float>& out, std::size_t skip_frames) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 2 * skip_frames; i < out.size(); i += 2, ++n) sum += out[i] * out[i];
  return static_cast<float>(std::sqrt(sum / n));
}

TEST(SoftwareMixerTest, TwoVoicesSumAndALoudTotalIsLimited) {
  SoftwareMixer mixer(1000);
  const VoiceState voices[] = {Voice(1, ConstantClip(0.25f, 1.f), 1.f),
                               Voice(2, ConstantClip(0.5f, 1.f), 0.5f)};
  mixer.Submit(voices);
  std::vector<float> out = Render(mixer, 10);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f + 0.5f * 0.5f) << "under the limit: untouched";

  // The new list replaces the old one, so voices 1 and 2 no longer add their 0.5: the sum is 0.8 +
  // 0.7 - 0.2 = 1.3.
  const VoiceState loud[] = {Voice(3, ConstantClip(0.8f, 1.f)), Voice(4, ConstantClip(0.7f, 1.f)),
                             Voice(5, ConstantClip(-0.2f, 1.f))};
  mixer.Submit(loud);
  out = Render(mixer, 10);
  for (float s : out) EXPECT_NEAR(s, SoftwareMixer::kLimit, 1e-5f) << "1.3 is turned down";

  std::vector<std::int16_t> pcm(20);
  mixer.Render(pcm.data(), 10);
  // The 16-bit output is the same mix scaled by 32767; the tolerance of 1 allows for rounding.
  for (std::int16_t s : pcm) EXPECT_NEAR(s, SoftwareMixer::kLimit * 32767, 1);
}

TEST(SoftwareMixerTest, ThirtyTwoLoudSourcesStartedTogetherNeverReachFullScale) {
  SoftwareMixer mixer(48000);
  std::vector<VoiceState> voices;
  // Odd i give sixteen sines from 117 Hz to 1227 Hz. Even i give eight constants at -1 and eight
  // at 1, which cancel in the sum, so the peaks come from the sines.
  for (std::uint64_t i = 0; i < 32; ++i)  // engines, chords and crashes at full volume
    voices.push_back(i % 2 ? Voice(i + 1, SineClip(80.f + 37.f * i, 0.5f, 48000, 1.f))
                           : Voice(i + 1, ConstantClip(i % 4 ? 1.f : -1.f, 0.5f, 48000)));
  mixer.Submit(voices);
  // One second for clips of half a second, so the render runs on past their end.
  std::vector<float> out = Render(mixer, 48000);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, SoftwareMixer::kLimit);
  EXPECT_GT(peak, 0.5f) << "turned down, not silenced";
  std::vector<std::int16_t> pcm(2 * 4800);
  mixer.Submit(voices);
  mixer.Render(pcm.data(), 4800);
  for (std::int16_t s : pcm) ASSERT_LT(std::abs(s), 32767);

  // Once they have ended the mix comes back to its own level: a quiet sound plays as it is.
  const VoiceState quiet[] = {Voice(100, ConstantClip(0.3f, 2.f, 48000))};
  mixer.Submit(quiet);
  out = Render(mixer, 48000);
  // The left sample of the last frame. The 2 s clip is still sounding there, and the limiter has
  // had a second to let go.
  EXPECT_NEAR(out[2 * 47999], 0.3f, 1e-3f);
  EXPECT_NEAR(mixer.limiterGain(), 1.f, 1e-3f);
}

TEST(SoftwareMixerTest, PitchTwoPlaysAClipInHalfTheTimeAndRatesAreResampled) {
  struct Case {
    int clip_rate;
    int out_rate;
    float pitch;
    std::size_t frames;  // output frames the 0.1 s clip lasts
  };
  // The expected length is 0.1 s times the output rate over the pitch; the clip's own rate drops
  // out. At 44100 Hz and pitch 2 that is 4410 / 2 = 2205 frames.
  const Case cases[] = {
      {1000, 1000, 1.f, 100},    {1000, 1000, 2.f, 50},     {1000, 1000, 0.5f, 200},
      {22050, 44100, 1.f, 4410}, {22050, 44100, 2.f, 2205}, {22050, 48000, 1.f, 4800},
  };
  for (const Case& c : cases) {
    SoftwareMixer mixer(c.out_rate);
    const VoiceState v[] = {Voice(1, ConstantClip(0.5f, 0.1f, c.clip_rate), 1, c.pitch)};
    mixer.Submit(v);
    // The 100 extra frames put the clip's end inside the buffer; without them the count would stop
    // at the buffer's end even if the voice played too long.
    const std::vector<float> out = Render(mixer, c.frames + 100);
    EXPECT_NEAR(static_cast<double>(SoundingFrames(out)), c.frames, 1)
        << c.clip_rate << " Hz at " << c.out_rate << " Hz, pitch " << c.pitch;
    EXPECT_EQ(mixer.SoundingCount(), 0u);
  }
}

TEST(SoftwareMixerTest, CursorCarriesAcrossRendersAndLoopsWrap) {
  // A ramp 0, 1, 2 ... 9 (twentieths, under the limiter) at the output rate: each frame shows the
  // cursor.
  std::vector<float> ramp(10);
  for (int i = 0; i < 10; ++i) ramp[i] = i / 20.f;
  SoftwareMixer mixer(1000);
  VoiceState v = Voice(7, AudioClip::FromSamples("ramp", 1000, 1, ramp));
  v.loop = true;
  mixer.Submit({&v, 1});
  Render(mixer, 4);
  v.position = 0;  // the game's idea of the place; the mixer keeps its own without a seek
  mixer.Submit({&v, 1});
  std::vector<float> out = Render(mixer, 8);
  // Four frames were rendered before, so this one reads ramp[4] = 4 / 20 = 0.2. Five frames on is
  // ramp[9] = 0.45, the last sample, and the next reads ramp[0].
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[2 * 5], 0.45f);
  EXPECT_FLOAT_EQ(out[2 * 6], 0.f) << "wrapped to the start";

  v.position = 2;
  ++v.seek;
  mixer.Submit({&v, 1});
  out = Render(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], 0.1f) << "a seek moves the mixer's cursor";

  mixer.Submit({});
  EXPECT_EQ(mixer.VoiceCount(), 0u) << "voices the game no longer lists are dropped";
}

TEST(SoftwareMixerTest, GainChangesGlideInsteadOfJumping) {
  SoftwareMixer mixer(48000);
  VoiceState v = Voice(1, ConstantClip(0.5f, 1.f, 48000), 1.f);
  mixer.Submit({&v, 1});
  // Gets the voice sounding at full gain first, so that what follows is a change of gain and not a
  // start.
  Render(mixer, 16);
  v.gain_left = v.gain_right = 0.f;
  mixer.Submit({&v, 1});
  std::vector<float> out = Render(mixer, 512);
  EXPECT_GT(out[0], 0.45f);
  // Close to 0.25 at frame 128, half of the starting 0.5, which fits a straight glide of about 256
  // frames. The exact zero at frame 300 means the gain lands on its target instead of only nearing
  // it.
  EXPECT_LT(out[2 * 128], 0.3f);
  EXPECT_GT(out[2 * 128], 0.2f);
  EXPECT_EQ(out[2 * 300], 0.f) << "at the target after the glide";
}

TEST(SoftwareMixerTest, PausedAndZeroPitchVoicesAreSilent) {
  SoftwareMixer mixer(1000);
  VoiceState paused = Voice(1, ConstantClip(0.5f, 1.f));
  paused.paused = true;
  const VoiceState voices[] = {paused, Voice(2, ConstantClip(0.5f, 1.f), 1, 0.f)};
  mixer.Submit(voices);
  for (float s : Render(mixer, 20)) EXPECT_EQ(s, 0.f);
  // Silent voices stay in the mixer for as long as the game lists them.
  EXPECT_EQ(mixer.VoiceCount(), 2u);
}

TEST(SoftwareMixerTest, FiltersAttenuateTheBandTheyCut) {
  struct Case {
    const char* what;
    float tone_hz;
    float low_pass_hz;
    float high_pass_hz;
    float max_ratio;  // filtered RMS / unfiltered RMS
    float min_ratio;
  };
  // A cutoff of 0 leaves that filter out, so each case tries one filter alone.
  const Case cases[] = {
      {"low-pass cuts a tone far above", 8000, 500, 0, 0.15f, 0.f},
      {"low-pass keeps a tone far below", 100, 5000, 0, 1.01f, 0.95f},
      {"high-pass cuts a tone far below", 100, 0, 5000, 0.1f, 0.f},
      {"high-pass keeps a tone far above", 8000, 0, 200, 1.01f, 0.9f},
  };
  for (const Case& c : cases) {
    AudioClipPtr tone = SineClip(c.tone_hz, 0.5f);
    // One mixer each: both voices have id 1, and each needs its own cursor and filter state.
    SoftwareMixer dry(48000), wet(48000);
    const VoiceState plain[] = {Voice(1, tone)};
    VoiceState filtered = Voice(1, tone);
    filtered.low_pass_hz = c.low_pass_hz;
    filtered.high_pass_hz = c.high_pass_hz;
    dry.Submit(plain);
    wet.Submit({&filtered, 1});
    // Both sides render the same stretch of the same tone, so its level cancels out of the ratio.
    // The first 2000 frames are skipped to let the filter settle, and 12000 frames are 0.25 s,
    // well inside the 0.5 s clip.
    const float ratio = Rms(Render(wet, 12000), 2000) / Rms(Render(dry, 12000), 2000);
    EXPECT_LE(ratio, c.max_ratio) << c.what;
    EXPECT_GE(ratio, c.min_ratio) << c.what;
  }
}

TEST(SoftwareMixerTest, StereoClipKeepsItsChannels) {
  SoftwareMixer mixer(1000);
  std::vector<float> lr;
  for (int i = 0; i < 100; ++i) {
    lr.push_back(0.5f);
    lr.push_back(-0.25f);
  }
  // Two channels, so the 200 interleaved floats make 100 frames.
  const VoiceState w[] = {Voice(2, AudioClip::FromSamples("wide", 1000, 2, lr), 1.f)};
  mixer.Submit(w);
  const std::vector<float> out = Render(mixer, 4);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -0.25f);
}

}  // namespace
}  // namespace engine
