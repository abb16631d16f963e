// Physics micro-benchmarks: one wheel step, a four-wheel car's fixed step, a ray cast down onto a
// track-sized triangle mesh, a step among many still pieces with one car's bunch of rays, and
// the bare step of six cars among them.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

// A rolling 1 km x 1 km grid of 5 m cells (80 000 triangles), gently waved like a track.
SharedMesh TrackMesh() {
  auto m = std::make_shared<Mesh>();
  const int n = 200;
  const float cell = 5.f, half = n * cell * 0.5f;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float px = x * cell - half, pz = z * cell - half;
      m->vertices.emplace_back(px, 2.f * std::sin(px * 0.01f) * std::cos(pz * 0.013f), pz);
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const std::uint32_t i = z * (n + 1) + x;
      m->indices.insert(m->indices.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
    }
  return m;
}

struct CarScene {
  World world;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};

  CarScene() {
    world.MakeCurrent();
    GameObject& track = world.CreateObject("Track");
    track.AddComponent<MeshCollider>()->SetMesh(TrackMesh());
    GameObject& car = world.CreateObject("Car");
    car.transform().SetPosition(glm::vec3(0.f, 3.f, 0.f));
    car.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.8f, 0.5f, 4.f));
    body = car.AddComponent<Rigidbody>();
    body->SetMass(1500.f);
    const glm::vec3 spots[4] = {
        {-0.8f, 0.f, 1.3f}, {0.8f, 0.f, 1.3f}, {-0.8f, 0.f, -1.3f}, {0.8f, 0.f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      GameObject& w = world.CreateObject("Wheel", &car.transform());
      w.transform().SetLocalPosition(spots[i]);
      wheels[i] = w.AddComponent<WheelCollider>();
      wheels[i]->radius = 0.35f;
    }
    for (int i = 0; i < 100; ++i) world.Frame(kStep);
    // Drive in a circle so the car stays awake and on the track.
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? 300.f : 0.f;
      wheels[i]->steerAngle = i < 2 ? 15.f : 0.f;
    }
    for (int i = 0; i < 200; ++i) world.Frame(kStep);
  }
};

void BM_WheelStep(benchmark::State& state) {
  CarScene scene;
  WheelCollider& w = *scene.wheels[2];
  for (auto _ : state) {
    w.Probe(kStep);
    w.ApplyForces(kStep, 4);
    benchmark::DoNotOptimize(w.rpm());
  }
}
BENCHMARK(BM_WheelStep);

void BM_CarFixedStep(benchmark::State& state) {
  CarScene scene;
  PhysicsSystem& physics = PhysicsSystem::Of(scene.world);
  for (auto _ : state) {
    physics.FixedStep(kStep);
    benchmark::DoNotOptimize(scene.body->Velocity());
  }
}
BENCHMARK(BM_CarFixedStep);

void BM_RaycastTrackMesh(benchmark::State& state) {
  World world;
  world.MakeCurrent();
  GameObject& track = world.CreateObject("Track");
  track.AddComponent<MeshCollider>()->SetMesh(TrackMesh());
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24) * 900.f - 450.f;
  };
  RaycastHit hit;
  for (auto _ : state) {
    const glm::vec3 origin(next(), 5.f, next());
    benchmark::DoNotOptimize(Physics::Raycast(origin, glm::vec3(0.f, -1.f, 0.f), &hit, 10.f));
  }
}
BENCHMARK(BM_RaycastTrackMesh);

// Rays along a driving line, as a wheel casts them: the tree stays in cache.
void BM_RaycastTrackMeshAlongPath(benchmark::State& state) {
  World world;
  world.MakeCurrent();
  GameObject& track = world.CreateObject("Track");
  track.AddComponent<MeshCollider>()->SetMesh(TrackMesh());
  float angle = 0.f;
  RaycastHit hit;
  for (auto _ : state) {
    angle += 0.0005f;  // 15 cm a ray on a 300 m circle
    const glm::vec3 origin(300.f * std::cos(angle), 3.f, 300.f * std::sin(angle));
    benchmark::DoNotOptimize(Physics::Raycast(origin, glm::vec3(0.f, -1.f, 0.f), &hit, 5.f));
  }
}
BENCHMARK(BM_RaycastTrackMeshAlongPath);

}  // namespace

namespace {

// The opponents' target scan: every collider within 600 m, once a second per car.
void BM_OverlapSphereLargeOnTrack(benchmark::State& state) {
  using namespace engine;
  World world;
  world.MakeCurrent();
  GameObject& track = world.CreateObject("Track");
  track.AddComponent<MeshCollider>()->SetMesh(TrackMesh());
  for (int i = 0; i < 50; ++i) {
    GameObject& prop = world.CreateObject("Prop");
    prop.transform().SetPosition(
        glm::vec3(float(i * 13 % 400) - 200.f, 1.f, float(i * 29 % 400) - 200.f));
    prop.AddComponent<BoxCollider>();
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::OverlapSphere(glm::vec3(0.f, 1.f, 0.f), 600.f).size());
}
BENCHMARK(BM_OverlapSphereLargeOnTrack)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A physics step of a scene with a track's worth of static pieces (600 boxes along a 2 km loop)
// and one car moving on 0.5 m a step, then the car's rays as the game casts them: four wheel
// rays down and a fan of five 15 m feelers ahead. The still pieces cost the step little; the rays
// share what the first of them gathered from the broadphase.
void BM_CarRayBunchAmongStatics(benchmark::State& state) {
  using namespace engine;
  World world;
  world.MakeCurrent();
  constexpr int kPieces = 600;
  constexpr float kRadius = 320.f;
  for (int i = 0; i < kPieces; ++i) {
    const float a = 6.2831853f * float(i) / kPieces;
    GameObject& piece = world.CreateObject("Piece");
    piece.transform().SetPosition(glm::vec3(kRadius * std::cos(a), -0.5f, kRadius * std::sin(a)));
    piece.AddComponent<BoxCollider>()->SetSize(glm::vec3(6.f, 1.f, 6.f));
  }
  GameObject& car = world.CreateObject("Car");
  car.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.8f, 0.5f, 4.f));
  car.AddComponent<Rigidbody>()->SetKinematic(true);
  const glm::vec3 wheels[4] = {
      {-0.8f, 0.f, 1.3f}, {0.8f, 0.f, 1.3f}, {-0.8f, 0.f, -1.3f}, {0.8f, 0.f, -1.3f}};
  float along = 0.f;
  RaycastHit hit;
  for (auto _ : state) {
    along += 0.5f / kRadius;
    const glm::vec3 at(kRadius * std::cos(along), 1.f, kRadius * std::sin(along));
    const glm::vec3 ahead(-std::sin(along), 0.f, std::cos(along));
    const glm::vec3 side(ahead.z, 0.f, -ahead.x);
    car.transform().SetPosition(at);
    world.Frame(kStep);  // the step moves the car's box: every cached view of the tree goes
    for (const glm::vec3& w : wheels) {
      const glm::vec3 origin = at + side * w.x + ahead * w.z;
      benchmark::DoNotOptimize(Physics::Raycast(origin, glm::vec3(0.f, -1.f, 0.f), &hit, 1.5f));
    }
    for (const float deg : {0.f, 10.f, 30.f, -30.f, -10.f}) {
      const float r = deg * 0.0174533f;
      const glm::vec3 dir = ahead * std::cos(r) + side * std::sin(r);
      benchmark::DoNotOptimize(Physics::Raycast(at + ahead * 1.3f, dir, &hit, 15.f));
    }
  }
}
BENCHMARK(BM_CarRayBunchAmongStatics)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The physics step alone (no rays) of six car-sized bodies sliding round a loop of 600 still
// pieces, as a race's cars do among the track: the step's walks over every object, the
// broadphase box updates and the compound-against-piece collisions are what it measures.
void BM_CarsStepAmongStatics(benchmark::State& state) {
  using namespace engine;
  World world;
  world.MakeCurrent();
  constexpr int kPieces = 600, kCars = 6;
  constexpr float kRadius = 320.f;
  for (int i = 0; i < kPieces; ++i) {
    const float a = 6.2831853f * float(i) / kPieces;
    GameObject& piece = world.CreateObject("Piece");
    piece.transform().SetPosition(glm::vec3(kRadius * std::cos(a), -0.5f, kRadius * std::sin(a)));
    piece.AddComponent<BoxCollider>()->SetSize(glm::vec3(6.f, 1.f, 6.f));
  }
  std::array<Rigidbody*, kCars> cars{};
  for (int i = 0; i < kCars; ++i) {
    const float a = 0.02f * float(i);
    GameObject& car = world.CreateObject("Car");
    car.transform().SetPosition(glm::vec3(kRadius * std::cos(a), 0.3f, kRadius * std::sin(a)));
    car.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.8f, 0.5f, 4.f));
    cars[i] = car.AddComponent<Rigidbody>();
    cars[i]->SetMass(1500.f);
  }
  PhysicsSystem& physics = PhysicsSystem::Of(world);
  for (int i = 0; i < 50; ++i) physics.FixedStep(kStep);
  for (auto _ : state) {
    // Keep every car sliding along the loop at 25 m/s.
    for (Rigidbody* car : cars) {
      const glm::vec3 p = car->transform().Position();
      const float a = std::atan2(p.z, p.x);
      const glm::vec3 v = car->Velocity();
      car->SetVelocity(glm::vec3(-std::sin(a) * 25.f, v.y, std::cos(a) * 25.f));
    }
    physics.FixedStep(kStep);
    benchmark::DoNotOptimize(cars[0]->Velocity());
  }
}
BENCHMARK(BM_CarsStepAmongStatics)->Unit(benchmark::kMicrosecond);

}  // namespace
