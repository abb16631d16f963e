// Audio: the software mixer rendering 4, 16 and 32 voices (looping 22050 Hz clips at mixed
// pitches, a quarter of them filtered, to a 48 kHz stereo block), and the main-thread frame cost
// of the audio system driving as many sources.
//
// realtime_sources: source-seconds of audio mixed per wall second, i.e. how many such sources one
// core keeps up with in real time (shown with a "/s" suffix). us_per_audio_ms: wall microseconds
// to mix one millisecond of audio with all the voices.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {

constexpr int kOutRate = 48000;
constexpr std::size_t kBlock = 1024;

engine::AudioClipPtr NoiseClip(engine::Random& random, float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * 22050));
  for (float& v : s) v = random.Range(-0.3f, 0.3f);
  return engine::AudioClip::FromSamples("noise", 22050, 1, std::move(s));
}

void BM_SoftwareMixer(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  engine::Random random(7);
  engine::SoftwareMixer mixer(kOutRate);
  std::vector<engine::VoiceState> voices;
  for (int i = 0; i < sources; ++i) {
    engine::VoiceState v;
    v.id = static_cast<std::uint64_t>(i + 1);
    v.clip = NoiseClip(random, 1.5f);
    v.loop = true;
    v.pitch = random.Range(0.75f, 1.75f);
    v.gain_left = random.Range(0.1f, 0.5f);
    v.gain_right = random.Range(0.1f, 0.5f);
    if (i % 4 == 3) v.low_pass_hz = 2000;
    voices.push_back(v);
  }
  mixer.Submit(voices);
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    mixer.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  const double block_ms = 1000.0 * kBlock / kOutRate;
  state.counters["realtime_sources"] =
      benchmark::Counter(sources * block_ms * static_cast<double>(state.iterations()) / 1000.0,
                         benchmark::Counter::kIsRate);
  state.counters["us_per_audio_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * block_ms,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_SoftwareMixer)->Arg(4)->Arg(16)->Arg(32);

// range(1): 0 the recording backend (headless), 1 the software mixer (window).
void BM_AudioSystemFrame(benchmark::State& state) {
  engine::World world;
  world.MakeCurrent();
  auto& system = world.AddSystem(std::make_unique<engine::AudioSystem>(world));
  if (state.range(1))
    system.AddBackend(std::make_shared<engine::SoftwareMixer>(kOutRate));
  else
    system.AddBackend(std::make_shared<engine::RecordingAudio>());
  engine::Random random(3);
  engine::AudioClipPtr clip = NoiseClip(random, 1.5f);
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.CreateObject("Engine Sound").AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
  }
  for (auto _ : state) world.Frame(1.f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioSystemFrame)->ArgsProduct({{16, 80}, {0, 1}});

}  // namespace
