// Render state: the per-frame visibility test over a level's renderers, particle simulation, and
// a cutscene timeline step.

#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_system.h"
#include "platform/timeline/playable_director.h"

namespace {

// Renderers spread over a 1 km square, about a quarter of them in view, two cameras (one not
// counting, as the minimap). Argument 1 turns the player's camera a degree a frame, so what is
// seen changes as in a race.
void BM_VisibilityFrame(benchmark::State& state) {
  engine::World world;
  auto& system = world.AddSystem(std::make_unique<engine::RenderSystem>(world));
  engine::GameObject& cam = world.CreateObject("Cam");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  auto* map = world.CreateObject("Map").AddComponent<engine::Camera>();
  map->countsForVisibility = false;
  engine::Random random(7);
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject& g = world.CreateObject("Prop");
    g.transform().SetPosition({random.Range(-500.f, 500.f), 0, random.Range(-500.f, 500.f)});
    g.AddComponent<engine::MeshFilter>()->SetMesh(engine::PrimitiveMesh::Cube());
    g.AddComponent<engine::MeshRenderer>();
  }
  const bool turning = state.range(1) != 0;
  float yaw = 0;
  for (auto _ : state) {
    if (turning) cam.transform().SetEulerAngles({0, yaw += 1.f, 0});
    system.LateFrame();
  }
  benchmark::DoNotOptimize(system.VisibleRenderers().size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityFrame)->Args({500, 0})->Args({2000, 0})->Args({800, 1});

// Twenty looping systems at 50 particles a second, 2 s lives: about 2000 live particles.
void BM_ParticleFrame(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 20; ++i) {
    auto* ps = world.CreateObject("Fx").AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = 2.f;
    ps->emission.rateOverTime = 50.f;
  }
  for (int i = 0; i < 180; ++i) world.Frame(1.f / 60);
  for (auto _ : state) world.Frame(1.f / 60);
}
BENCHMARK(BM_ParticleFrame);

void BM_TimelineFrame(benchmark::State& state) {
  engine::World world;
  auto timeline = std::make_shared<engine::TimelineAsset>();
  timeline->duration = 1e6f;
  engine::TimelineTrack path;
  path.name = "Path";
  path.type = engine::TrackKind::Transform;
  path.interpolation = engine::KeyInterpolation::Smooth;
  for (int k = 0; k < 20; ++k)
    path.keys.push_back(
        {static_cast<float>(k), glm::vec3(k, 0, k * 2), glm::vec3(0, k * 10, 0), {}});
  engine::TimelineTrack fov;
  fov.name = "Fov";
  fov.type = engine::TrackKind::Float;
  fov.component = "Camera";
  fov.field = "fieldOfView";
  fov.keys = {{0, {}, {}, 40.f}, {20, {}, {}, 60.f}};
  timeline->tracks = {path, fov};
  engine::GameObject& rig = world.CreateObject("Rig");
  rig.AddComponent<engine::Camera>();
  auto* director = rig.AddComponent<engine::PlayableDirector>();
  director->bindings = {{"Path", ""}, {"Fov", ""}};
  director->extrapolationMode = engine::DirectorWrapMode::Loop;
  director->Play(timeline);
  for (auto _ : state) world.Frame(1.f / 60);
  state.counters["fov"] = rig.GetComponent<engine::Camera>()->fieldOfView;
  state.counters["x"] = rig.transform().LocalPosition().x;
}
BENCHMARK(BM_TimelineFrame);

}  // namespace
