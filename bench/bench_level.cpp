// Level set-up: an environment scene from the shipped assets with the level rig, through the first
// frame (data store, layout, car, waypoints, mode components, start analytics). The first time
// trial level in the desert, as a fresh profile plays it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace {

void BM_LevelSetUp(benchmark::State& state) {
  engine::Log::SetEcho(engine::LogLevel::Error, false);
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  for (auto _ : state) {
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;  // straight into play
    engine::World world(1);
    world.MakeCurrent();
    auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
    scenes.LoadSceneNow("Desert");
    world.BeginBuild();
    engine::Instantiate("Templates/LevelRig");
    world.EndBuild();
    world.Frame(1.f / 60.f);
    if (!GamePlayManager::Instance.Get() || GamePlayManager::Instance->SetupFailed())
      state.SkipWithError("the level did not set up");
  }
  engine::PrefsStore::SetCurrent(nullptr);
}
BENCHMARK(BM_LevelSetUp)->Unit(benchmark::kMillisecond);

}  // namespace
