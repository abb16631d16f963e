// Navigation: baking a track, path queries along it, and a step of eight agents driving laps.

#include <benchmark/benchmark.h>

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <DetourObstacleAvoidance.h>

#include "platform/core/world.h"
#include "platform/nav/detail/avoidance_params.h"
#include "platform/nav/detail/avoidance_sampler.h"
#include "platform/nav/detail/nav_agent_runtime.h"
#include "platform/nav/detail/nav_system_impl.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_system.h"

namespace {

using namespace engine;

constexpr float kRadius = 300.f;  // a lap of about 1.9 km
constexpr float kWidth = 16.f;
constexpr int kSegments = 720;

glm::vec3 Centre(float t) {
  const float a = t * 2.f * glm::pi<float>();
  return {kRadius * std::cos(a), 6.f * std::sin(3.f * a), kRadius * std::sin(a)};
}

// A closed road with rolling hills, triangles facing up.
SharedMesh TrackMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Track";
  for (int i = 0; i <= kSegments; ++i) {
    const float t = static_cast<float>(i) / kSegments;
    const glm::vec3 c = Centre(t);
    const glm::vec3 out = glm::normalize(glm::vec3(c.x, 0, c.z));
    mesh->vertices.push_back(c - out * (kWidth * 0.5f));
    mesh->vertices.push_back(c + out * (kWidth * 0.5f));
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    const std::uint32_t a = i * 2, b = a + 1, c = a + 3, d = a + 2;
    for (auto tri :
         {std::array<std::uint32_t, 3>{a, b, c}, std::array<std::uint32_t, 3>{a, c, d}}) {
      const glm::vec3 n = glm::cross(mesh->vertices[tri[1]] - mesh->vertices[tri[0]],
                                     mesh->vertices[tri[2]] - mesh->vertices[tri[0]]);
      if (n.y < 0) std::swap(tri[1], tri[2]);
      mesh->indices.insert(mesh->indices.end(), tri.begin(), tri.end());
    }
  }
  return mesh;
}

NavBuildSettings TrackSettings() {
  NavBuildSettings s;
  s.agentRadius = 1.f;
  s.agentHeight = 2.f;
  s.agentMaxClimb = 0.5f;
  s.cellSize = 0.5f;
  s.cellHeight = 0.2f;
  s.tileSize = 64;
  return s;
}

const std::shared_ptr<NavMeshData>& Track() {
  static std::shared_ptr<NavMeshData> data = [] {
    std::string error;
    auto d = NavMeshData::Build({{TrackMesh()}}, TrackSettings(), &error);
    if (!d) std::fprintf(stderr, "track bake failed: %s\n", error.c_str());
    return d;
  }();
  return data;
}

void BM_BakeTrack(benchmark::State& state) {
  const SharedMesh mesh = TrackMesh();
  for (auto _ : state) {
    std::string error;
    auto data = NavMeshData::Build({{mesh}}, TrackSettings(), &error);
    benchmark::DoNotOptimize(data);
    state.counters["tiles"] = data ? data->TileCount() : 0;
    state.counters["polys"] = data ? data->PolygonCount() : 0;
  }
}
BENCHMARK(BM_BakeTrack)->Unit(benchmark::kMillisecond)->Iterations(3);

// Path between points `gap` of a lap apart (0.02: consecutive route waypoints; 0.5: half a lap).
void BM_PathQuery(benchmark::State& state) {
  World world;
  NavSystem& nav = NavSystem::Of(world);
  nav.SetNavMesh(Track());
  const float gap = static_cast<float>(state.range(0)) / 100.f;
  NavMeshPath path;
  int i = 0;
  std::size_t corners = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(i++ % 97) / 97.f;
    nav.CalculatePath(Centre(t), Centre(t + gap), NavMesh::AllAreas, path);
    corners += path.corners.size();
  }
  state.counters["corners"] = static_cast<double>(corners) / state.iterations();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathQuery)->Arg(2)->Arg(50);

// The drivers' agents: car-sized, each a little faster than the one before.
void Drive(engine::NavMeshAgent& a, int i) {
  a.radius = 3.f;
  a.height = 1.f;
  a.speed = 11.f + 0.25f * float(i);
  a.acceleration = 10.f;
  a.angularSpeed = 10.f;
}

// Eight agents starting a race as a pack on a route of waypoints 30 units apart (the next one is
// taken within 10 units, as the opponent driver does), with the player's car as an obstacle. The
// race restarts every 10 s so every run measures the same mix. Arg: the avoidance quality.
class Pack {
 public:
  explicit Pack(ObstacleAvoidance quality) : nav_(NavSystem::Of(world_)) {
    nav_.SetNavMesh(Track());
    for (int i = 0; i < 8; ++i) {
      GameObject& g = world_.CreateObject("AICAR" + std::to_string(i + 1));
      const glm::vec3 side = (i % 2 ? 3.f : -3.f) * glm::normalize(Centre(0.f));
      g.transform().SetPosition(Centre(0.002f * (i / 2)) + side + glm::vec3(0, 0.5f, 0));
      NavMeshAgent* a = g.AddComponent<NavMeshAgent>();
      Drive(*a, i);
      a->obstacleAvoidanceType = quality;
      drivers_.push_back({a, 1});
    }
    GameObject& player = world_.CreateObject("Player");
    player.transform().SetPosition(Centre(0.01f));
    player.AddComponent<NavMeshObstacle>()->size = {2, 1.5f, 4.5f};
  }
  void Step() {
    for (Driver& d : drivers_) {
      const glm::vec3 w = Centre(static_cast<float>(d.waypoint) / kWaypoints);
      if (glm::distance(d.agent->transform().Position(), w) < 10.f)
        d.waypoint = (d.waypoint + 1) % kWaypoints;
      d.agent->SetDestination(Centre(static_cast<float>(d.waypoint) / kWaypoints));
    }
    nav_.Step(1 / 60.f);
  }
  int WaypointsPassed() const {
    int n = 0;
    for (const Driver& d : drivers_) n += d.waypoint - 1;
    return n;
  }

 private:
  static constexpr int kWaypoints = 63;
  struct Driver {
    NavMeshAgent* agent;
    int waypoint;
  };
  World world_;
  NavSystem& nav_;
  std::vector<Driver> drivers_;
};

void BM_AgentStep8(benchmark::State& state) {
  const auto quality = static_cast<ObstacleAvoidance>(state.range(0));
  auto pack = std::make_unique<Pack>(quality);
  int steps = 0;
  long long passed = 0, races = 0;
  for (auto _ : state) {
    pack->Step();
    if (++steps == 600) {
      state.PauseTiming();
      passed += pack->WaypointsPassed();
      ++races;
      pack = std::make_unique<Pack>(quality);
      steps = 0;
      state.ResumeTiming();
    }
  }
  if (races) state.counters["waypoints_per_10s"] = static_cast<double>(passed) / races;
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_AgentStep8)->Arg(0)->Arg(1)->Arg(4);

// Six cars as in a race: each drives itself on its agent's wish (the agent rides on it with
// updatePosition off), reading it in the physics steps at 50 Hz while the navigation steps with
// the frames at 60 Hz; the player's car is an obstacle. Restarts every 10 s. Arg 0 recomputes
// every query in every step (the reference), 1 reuses what did not change.
class Cars {
 public:
  explicit Cars(bool reuse) : nav_(NavSystem::Of(world_)) {
    nav_.SetNavMesh(Track());
    nav_.impl().reuse = reuse;
    for (int i = 0; i < 6; ++i) {
      GameObject& car = world_.CreateObject("AICAR" + std::to_string(i + 1));
      const glm::vec3 side = (i % 2 ? 3.f : -3.f) * glm::normalize(Centre(0.f));
      car.transform().SetPosition(Centre(0.003f * (i / 2)) + side + glm::vec3(0, 0.5f, 0));
      NavMeshAgent* a =
          world_.CreateObject("Navigator", &car.transform()).AddComponent<NavMeshAgent>();
      Drive(*a, i);
      a->updatePosition = false;
      a->updateRotation = false;
      a->avoidancePriority = 0;
      drivers_.push_back({&car.transform(), a, 1});
    }
    GameObject& player = world_.CreateObject("Player");
    player.transform().SetPosition(Centre(0.01f));
    player.AddComponent<NavMeshObstacle>()->size = {2, 1.5f, 4.5f};
  }
  void Frame() {
    if (frame_++ % 6 != 5) {
      for (Driver& d : drivers_) {
        const glm::vec3 here = d.car->Position();
        if (glm::distance(here, Waypoint(d.waypoint)) < 10.f)
          d.waypoint = (d.waypoint + 1) % kWaypoints;
        d.agent->SetDestination(Waypoint(d.waypoint));
        glm::vec3 wish = d.agent->desiredVelocity();
        if (glm::length(wish) < 1e-3f) wish = glm::normalize(Waypoint(d.waypoint) - here) * 5.f;
        d.car->SetPosition(here + wish / 50.f);
      }
    }
    nav_.Step(1 / 60.f);
  }

 private:
  static constexpr int kWaypoints = 63;
  static glm::vec3 Waypoint(int i) { return Centre(static_cast<float>(i) / kWaypoints); }
  struct Driver {
    Transform* car;
    NavMeshAgent* agent;
    int waypoint;
  };
  World world_;
  NavSystem& nav_;
  std::vector<Driver> drivers_;
  int frame_ = 0;
};

void BM_CarsFrame6(benchmark::State& state) {
  const bool reuse = state.range(0) != 0;
  auto cars = std::make_unique<Cars>(reuse);
  int frames = 0;
  for (auto _ : state) {
    cars->Frame();
    if (++frames == 600) {
      state.PauseTiming();
      cars = std::make_unique<Cars>(reuse);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_CarsFrame6)->Arg(0)->Arg(1);

// One opponent's velocity sampling as in a race (high quality, two cars and a wall near):
// 0 the avoidance query's own, 1 our sampler.
void BM_AvoidanceSampling(benchmark::State& state) {
  const bool ours = state.range(0) != 0;
  std::unique_ptr<dtObstacleAvoidanceQuery, detail::AvoidanceDeleter> q(
      dtAllocObstacleAvoidanceQuery());
  q->init(14, 8);
  const float a[3] = {4, 0, 6}, va[3] = {0.5f, 0, 9};
  const float b[3] = {-3, 0.2f, 12}, vb[3] = {-1, 0, 10};
  const float w0[3] = {-6, 0, -20}, w1[3] = {-6, 0, 30};
  q->addCircle(a, 2.2f, va, va);
  q->addCircle(b, 2.2f, vb, vb);
  q->addSegment(w0, w1);
  const dtObstacleAvoidanceParams p = detail::AvoidanceParams(ObstacleAvoidance::High);
  const float pos[3] = {0, 0, 0}, vel[3] = {0.2f, 0, 11}, dvel[3] = {1, 0, 12};
  float out[3];
  for (auto _ : state) {
    if (!ours || !detail::AvoidanceSampler::Sample(*q, pos, 2.2f, 12.f, vel, dvel, p, out))
      q->sampleVelocityAdaptive(pos, 2.2f, 12.f, vel, dvel, out, &p);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_AvoidanceSampling)->Arg(0)->Arg(1);

}  // namespace
