// Scene load: a generated scene of N objects (nested three deep, each with a registered component
// with a few fields and a reference) read from disk, built, awoken.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/component_registry.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/world.h"

namespace {

class BenchProp : public engine::Component {
 public:
  float speed = 0;
  int lane = 0;
  std::string label;
  engine::Ref<engine::GameObject> target;
  // WriteScene uses these names as the keys of each component entry, so a field renamed here has
  // to be renamed there too.
  RECORD_FIELDS(speed, lane, label, target)
};
REGISTER_COMPONENT(BenchProp)

std::filesystem::path WriteScene(int objects) {
  // The process id gives each running process its own folder, so two runs at once don't overwrite
  // or delete each other's scene.
  auto root = std::filesystem::temp_directory_path() /
              ("stuntcar-bench-scene-" + std::to_string(::getpid())) / "assets";
  std::filesystem::create_directories(root / "scenes");
  engine::Json list = engine::Json::array();
  // A group and its three items make four objects, so 200 gives 50 groups holding 150 items. A
  // count that isn't a multiple of four is rounded down.
  for (int i = 0; i < objects / 4; ++i) {
    engine::Json group = {{"name", "Group" + std::to_string(i)},
                          {"position", {i * 2.0, 0.0, 0.0}},
                          {"children", engine::Json::array()}};
    for (int c = 0; c < 3; ++c)
      group["children"].push_back({{"name", "Item" + std::to_string(c)},
                                   {"rotation", {0.0, c * 30.0, 0.0}},
                                   {"components",
                                    {{{"type", "BenchProp"},
                                      {"speed", 1.5 * c},
                                      {"lane", c},
                                      {"label", "item"},
                                      {"target", "Group" + std::to_string(i)}}}}});
    list.push_back(std::move(group));
  }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the benchmark loads it.
  std::ofstream(root / "scenes" / "Bench.json") << engine::Json{{"objects", list}}.dump();
  std::ofstream(root / "scenes" / "build.json") << R"(["Bench"])";
  return root;
}

void BM_SceneLoad(benchmark::State& state) {
  const auto root = WriteScene(static_cast<int>(state.range(0)));
  // Has to come before the load, which finds the scene by its bare name.
  engine::SetAssetsRoot(root);
  engine::World world;
  auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
  for (auto _ : state) {
    scenes.LoadSceneNow("Bench");
    benchmark::DoNotOptimize(world.ObjectCount());
  }
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  engine::SetAssetsRoot({});
  // The root ends in "assets", so its parent is the folder named after this process, and both go.
  std::filesystem::remove_all(root.parent_path());
}
BENCHMARK(BM_SceneLoad)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
