// The endless run: loading its scene, and one frame of play (lane runner, 14 pooled traffic cars,
// coins, camera, road ring, HUD text) once the run is under way.

#include <benchmark/benchmark.h>

#include <memory>

#include "endless/player_controller.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/tween/ui_setup.h"

namespace {

// Sets up a world with an in-memory preference store, scene, audio, render and UI systems, then
// times loading the endless scene and stepping it frame by frame. The store becomes current before
// the world exists, so whatever the systems and scene read comes from a fresh profile. Each
// benchmark builds its own fixture, so no progress carries over between them.
struct EndlessRun {
  EndlessRun() {
    store = engine::PrefsStore::Open(":memory:", nullptr);
    engine::PrefsStore::SetCurrent(store.get());
    world = std::make_unique<engine::World>(1);
    world->MakeCurrent();
    scenes = &world->AddSystem(std::make_unique<engine::SceneManager>(*world));
    world->AddSystem(std::make_unique<engine::AudioSystem>(*world))
        .AddBackend(std::make_shared<engine::RecordingAudio>());
    world->AddSystem(std::make_unique<engine::RenderSystem>(*world));
    engine::AddUiSystems(*world);
  }
  ~EndlessRun() {
    // The world goes first, while the store is still current; the pointer is then cleared before
    // the member it refers to is freed.
    world.reset();
    engine::PrefsStore::SetCurrent(nullptr);
  }
  std::unique_ptr<engine::PrefsStore> store;
  std::unique_ptr<engine::World> world;
  // Owned by the world, so it dangles once the world is reset.
  engine::SceneManager* scenes = nullptr;
};

void BM_EndlessSceneLoad(benchmark::State& state) {
  EndlessRun run;
  for (auto _ : state) {
    run.scenes->LoadSceneNow("Endless");
    run.world->Frame(1.f / 60.f);  // the pools are made when the scene starts
  }
}
BENCHMARK(BM_EndlessSceneLoad)->Unit(benchmark::kMillisecond);

void BM_EndlessFrame(benchmark::State& state) {
  EndlessRun run;
  run.scenes->LoadSceneNow("Endless");
  run.world->Frame(1.f / 60.f);
  // Over a billion health, so that ordinary hits don't use it up during a long measurement.
  if (auto* p = run.world->FindObjectOfType<EndlessRacer::PlayerController>()) p->health = 1 << 30;
  // Ten simulated seconds, untimed.
  for (int i = 0; i < 600; ++i) run.world->Frame(1.f / 60.f);
  for (auto _ : state) run.world->Frame(1.f / 60.f);
  // A frame taking 1 ms gives about 16.7.
  state.counters["simulated_s_per_wall_s"] =
      benchmark::Counter(1.f / 60.f, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EndlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
