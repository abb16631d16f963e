// Environment scenes made by the track tool: loading one (road meshes and their colliders, props,
// the baked navmesh) with a layout and the waypoint set, as a level start does; and the tool's
// build of one environment from its description.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "level/track/track_builder.h"
#include "level/track/track_description.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/world.h"
#include "platform/render/mesh_file.h"

namespace {

const char* const kEnvironments[] = {"Beach",      "Winter", "Desert",
                                     "NightBeach", "Stunt",  "AirBorne"};
const char* const kLayouts[] = {"Levels/Beach/High1",  "Levels/Winter/Full",
                                "Levels/Desert/Full",  "Levels/NightBeach/High1",
                                "Levels/Stunt/Level6", "Levels/AirBorne/Level5"};

void BM_EnvironmentLoad(benchmark::State& state) {
  const auto i = static_cast<std::size_t>(state.range(0));
  state.SetLabel(kEnvironments[i]);
  engine::World world;
  world.MakeCurrent();
  auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
  for (auto _ : state) {
    engine::MeshFile::ClearCache();  // a level start reads the meshes from disk
    scenes.LoadSceneNow(kEnvironments[i]);
    engine::Instantiate(kLayouts[i]);
    engine::Instantiate(std::string("Waypoints/") + kEnvironments[i]);
    world.Frame(0.02f);  // bodies and the navmesh come up on the first step
  }
}
BENCHMARK(BM_EnvironmentLoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_TrackBuild(benchmark::State& state) {
  std::ifstream in(std::string(STUNTCAR_SOURCE_DIR) + "/tools/track/Desert.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto d = track::TrackDescription::Parse(text.str(), "Desert", &error);
  for (auto _ : state) benchmark::DoNotOptimize(track::TrackBuilder::Build(*d, &error));
}
BENCHMARK(BM_TrackBuild)->Unit(benchmark::kMillisecond);

}  // namespace
