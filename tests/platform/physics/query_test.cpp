// Ray casts, sphere overlaps and sweeps, with layer masks and triggers.

#include <gtest/gtest.h>

#include <functional>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "physics_test_util.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/sphere_collider.h"

namespace engine::physics_test {
namespace {

class QueryTest : public ::testing::Test {
 protected:
  QueryTest() { world.MakeCurrent(); }
  World world;
};

// A flat grid of `n` x `n` cells of size `cell`, facing up, centred on the origin.
SharedMesh Grid(int n, float cell) {
  auto m = std::make_shared<Mesh>();
  m->name = "grid";
  const float half = n * cell * 0.5f;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) m->vertices.emplace_back(x * cell - half, 0.f, z * cell - half);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const std::uint32_t i = z * (n + 1) + x;
      m->indices.insert(m->indices.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
    }
  return m;
}

TEST_F(QueryTest, RaycastFindsTheClosestHitWithItsDetails) {
  GameObject& near = StaticBox(world, "Near", glm::vec3(0.f, 0.f, 5.f), glm::vec3(1.f));
  StaticBox(world, "Far", glm::vec3(0.f, 0.f, 10.f), glm::vec3(1.f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 2.f), &hit));
  EXPECT_EQ(hit.collider, near.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.transform, &near.transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), 4.f));
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f), &hit));  // no direction
}

TEST_F(QueryTest, LayerMasksAndTriggersChooseWhatARaySees) {
  StaticBox(world, "OnEight", glm::vec3(0.f, 0.f, 5.f), glm::vec3(1.f), 8);
  StaticBox(world, "OnNine", glm::vec3(0.f, 0.f, 10.f), glm::vec3(1.f), 9);
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(0.f, 0.f, 2.f), glm::vec3(1.f));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  StaticBox(world, "Hidden", glm::vec3(0.f, 0.f, 3.f), glm::vec3(1.f), kIgnoreRaycastLayer);
  // A body seen only by its second collider's layer.
  GameObject& cart = BodyBox(world, "Cart", glm::vec3(0.f, 0.f, 7.f), glm::vec3(1.f));
  cart.GetComponent<Rigidbody>()->SetKinematic(true);
  GameObject& flag = world.CreateObject("Flag", &cart.transform());
  flag.SetLayer(10);
  flag.AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));

  struct Case {
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  const Case cases[] = {
      {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "OnEight"},
      {1 << 9, QueryTriggerInteraction::UseGlobal, "OnNine"},
      {kAllLayers, QueryTriggerInteraction::UseGlobal, "Hidden"},
      {kDefaultRaycastLayers, QueryTriggerInteraction::Collide, "Zone"},
      {1 << 9, QueryTriggerInteraction::Collide, "OnNine"},
      {1 << 12, QueryTriggerInteraction::Collide, ""},
      {1 << 10, QueryTriggerInteraction::Ignore, "Flag"},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), &hit,
                                        Physics::kInfinity, c.mask, c.triggers);
    EXPECT_EQ(found ? hit.collider->gameObject().Name() : "", c.expected) << "mask " << c.mask;
  }
  Physics::SetQueriesHitTriggers(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), &hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Zone");
}

TEST_F(QueryTest, RaycastAllGivesOneHitPerColliderNearestFirst) {
  StaticBox(world, "C", glm::vec3(0.f, 0.f, 9.f), glm::vec3(1.f));
  StaticBox(world, "A", glm::vec3(0.f, 0.f, 3.f), glm::vec3(1.f));
  StaticBox(world, "B", glm::vec3(0.f, 0.f, 6.f), glm::vec3(1.f));
  GameObject& floor = world.CreateObject("Floor");
  floor.AddComponent<MeshCollider>()->SetMesh(Grid(4, 5.f));
  const auto hits = Physics::RaycastAll(glm::vec3(0.f, 0.5f, -1.f), glm::vec3(0.f, -0.05f, 1.f));
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.collider->gameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "Floor"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  EXPECT_TRUE(Physics::RaycastAll(glm::vec3(0.f, 5.f, 0.f), glm::vec3(0.f, 1.f, 0.f)).empty());

  // A body left out loses its colliders (its own and a child's); the others' hits stay the same.
  GameObject& car = BodyBox(world, "Car", glm::vec3(0.f, 0.f, 4.5f), glm::vec3(1.f, 1.f, 0.5f));
  car.GetComponent<Rigidbody>()->SetKinematic(true);
  GameObject& roof = world.CreateObject("Roof", &car.transform());
  roof.transform().SetLocalPosition(glm::vec3(0.f, 0.f, 0.6f));
  roof.AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
  std::vector<RaycastHit> with_car, without;
  for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr),
                                  static_cast<const Rigidbody*>(car.GetComponent<Rigidbody>())})
    Physics::RaycastAll(glm::vec3(0.f, 0.5f, -1.f), glm::vec3(0.f, -0.05f, 1.f),
                        ignore ? without : with_car, Physics::kInfinity, kDefaultRaycastLayers,
                        QueryTriggerInteraction::UseGlobal, ignore);
  names.clear();
  for (const RaycastHit& h : with_car) names.push_back(h.collider->gameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Car", "Roof", "B", "C", "Floor"}));
  std::erase_if(with_car, [](const RaycastHit& h) { return h.rigidbody != nullptr; });
  ASSERT_EQ(without.size(), with_car.size());
  for (size_t i = 0; i < with_car.size(); ++i) {
    EXPECT_EQ(without[i].collider, with_car[i].collider);
    EXPECT_EQ(without[i].distance, with_car[i].distance);
    EXPECT_EQ(without[i].normal, with_car[i].normal);
  }
}

// Equally near colliders (boxes in one place, meshes laid on each other) come first as
// RaycastAll orders them, whichever of them the walk meets first.
TEST_F(QueryTest, RaycastFirstDecidesEquallyNearCollidersAsRaycastAllDoes) {
  for (const char* kind : {"boxes", "meshes"}) {
    SCOPED_TRACE(kind);
    World w;
    w.MakeCurrent();
    for (const char* name : {"One", "Two", "Three"}) {
      if (std::string(kind) == "boxes") {
        // The walk meets moving bodies before still objects: the later ones are bodies.
        if (std::string(name) == "One")
          StaticBox(w, name, glm::vec3(0.f, 0.f, 5.f), glm::vec3(2.f));
        else
          BodyBox(w, name, glm::vec3(0.f, 0.f, 5.f), glm::vec3(2.f))
              .GetComponent<Rigidbody>()
              ->SetKinematic(true);
      } else {
        GameObject& road = w.CreateObject(name);
        road.AddComponent<MeshCollider>()->SetMesh(Grid(4, 2.f));
      }
    }
    for (const glm::vec3& dir : {glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, -1.f, 0.f)}) {
      const glm::vec3 origin = dir.y < 0 ? glm::vec3(0.3f, 3.f, 0.2f) : glm::vec3(0.3f, 0.2f, 0.f);
      const auto all = Physics::RaycastAll(origin, dir, 20.f);
      RaycastHit first;
      ASSERT_EQ(Physics::RaycastFirst(origin, dir, &first, 20.f), !all.empty());
      if (all.empty()) continue;
      ASSERT_GE(all.size(), 2u);
      EXPECT_EQ(first.collider, all.front().collider);
      EXPECT_EQ(first.distance, all.front().distance);
      EXPECT_EQ(first.normal, all.front().normal);
    }
  }
  world.MakeCurrent();
}

// A car's feelers cast together: each ray must find what it finds cast alone, to the last bit,
// whether it hits the road, a wall, a car or nothing, or cannot be cast at all.
TEST_F(QueryTest, RaycastEachFindsWhatEachRayFindsAlone) {
  GameObject& road = world.CreateObject("Road");
  road.AddComponent<MeshCollider>()->SetMesh(Grid(8, 2.5f));
  StaticBox(world, "Wall", glm::vec3(6.f, 1.f, 0.f), glm::vec3(1.f, 2.f, 20.f));
  BodyBox(world, "Car", glm::vec3(-3.f, 0.8f, 4.f), glm::vec3(1.8f, 0.6f, 4.f))
      .GetComponent<Rigidbody>()
      ->SetKinematic(true);
  const glm::vec3 origin(0.f, 0.7f, 0.f);
  const std::vector<glm::vec3> directions = {
      {1.f, 0.f, 0.f},     {1.f, -0.2f, 0.3f}, {-0.6f, 0.f, 1.f}, {0.f, 0.f, -1.f},
      {0.f, -1.f, 0.f},    {0.f, 0.f, 0.f},    {0.f, 1.f, 0.f},   {0.3f, -0.05f, -1.f},
      {-1.f, -0.08f, 0.f}, {2.f, 0.f, 0.1f}};
  for (auto [reach, triggers] : {std::pair{15.f, QueryTriggerInteraction::Ignore},
                                 std::pair{3.f, QueryTriggerInteraction::Collide},
                                 std::pair{80.f, QueryTriggerInteraction::UseGlobal}}) {
    SCOPED_TRACE(reach);
    std::vector<RaycastHit> hits(directions.size());
    hits[6].distance = -7.f;  // a ray that hits nothing leaves its hit as it was
    const unsigned found = Physics::RaycastEach(origin, directions, hits, reach, -1, triggers);
    for (std::size_t i = 0; i < directions.size(); ++i) {
      RaycastHit alone;
      const bool hit = Physics::Raycast(origin, directions[i], &alone, reach, -1, triggers);
      ASSERT_EQ(((found >> i) & 1u) != 0, hit) << "ray " << i;
      if (!hit) continue;
      EXPECT_EQ(hits[i].collider, alone.collider) << "ray " << i;
      EXPECT_EQ(hits[i].rigidbody, alone.rigidbody) << "ray " << i;
      EXPECT_EQ(hits[i].transform, alone.transform) << "ray " << i;
      EXPECT_EQ(hits[i].distance, alone.distance) << "ray " << i;
      EXPECT_EQ(hits[i].point, alone.point) << "ray " << i;
      EXPECT_EQ(hits[i].normal, alone.normal) << "ray " << i;
      EXPECT_EQ(hits[i].triangleIndex, alone.triangleIndex) << "ray " << i;
    }
    EXPECT_EQ(found & (1u << 5), 0u);  // no direction
    EXPECT_EQ(found & (1u << 6), 0u);  // up into the sky
    EXPECT_EQ(hits[6].distance, -7.f);
    EXPECT_NE(found & (1u << 4), 0u);  // down onto the road
  }
}

TEST_F(QueryTest, MeshRayHitsTheUpperFaceAndNotTheUnderside) {
  GameObject& road = world.CreateObject("Road");
  road.transform().SetPosition(glm::vec3(0.f, 1.f, 0.f));
  road.AddComponent<MeshCollider>()->SetMesh(Grid(10, 2.f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(3.3f, 10.f, -2.7f), glm::vec3(0.f, -1.f, 0.f), &hit));
  EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_FALSE(Physics::Raycast(glm::vec3(3.3f, -5.f, -2.7f), glm::vec3(0.f, 1.f, 0.f)));
}

TEST_F(QueryTest, RaysSeeBodiesAndMovedObjectsWithoutWaitingForAStep) {
  GameObject& car = BodyBox(world, "Car", glm::vec3(0.f, 0.f, 5.f), glm::vec3(2.f));
  GameObject& child = world.CreateObject("Bumper", &car.transform());
  child.transform().SetLocalPosition(glm::vec3(0.f, 0.f, -1.5f));
  child.AddComponent<SphereCollider>()->SetRadius(0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), &hit));
  EXPECT_EQ(hit.collider, child.GetComponent<SphereCollider>());
  EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
  Steps(world, 1);
  car.transform().SetPosition(glm::vec3(0.f, 0.f, 20.f));
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), &hit));
  EXPECT_NEAR(hit.point.z, 18.f, 0.05f);
}

// Static colliders are synced only when their pose or layer changes; a change through an ancestor,
// the scale or the layer must still reach the next ray, and an unchanged wall must stay put.
TEST_F(QueryTest, RaysSeeStaticCollidersMovedThroughTheirHierarchy) {
  GameObject& rig = world.CreateObject("Rig");
  GameObject& wall = StaticBox(world, "Wall", glm::vec3(0.f, 0.f, 10.f), glm::vec3(2.f));
  wall.transform().SetParent(&rig.transform());
  struct Step {
    const char* what;
    std::function<void()> change;
    float near_face;
  };
  const Step steps[] = {
      {"untouched", [] {}, 9.f},
      {"parent moved", [&] { rig.transform().SetPosition(glm::vec3(0.f, 0.f, 5.f)); }, 14.f},
      {"own scale", [&] { wall.transform().SetLocalScale(glm::vec3(4.f)); }, 11.f},
      {"untouched after a step", [&] { Steps(world, 1); }, 11.f},
      {"parent moved again", [&] { rig.transform().SetPosition(glm::vec3(0.f, 0.f, 7.f)); }, 13.f},
      {"layer left the mask", [&] { wall.SetLayer(kIgnoreRaycastLayer); }, -1.f},
      {"layer back", [&] { wall.SetLayer(0); }, 13.f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Physics::SyncTransforms();
    RaycastHit hit;
    const bool found = Physics::Raycast(glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), &hit);
    ASSERT_EQ(found, step.near_face > 0.f);
    if (found) EXPECT_NEAR(hit.distance, step.near_face, 0.05f);
  }
}

// Short rays share what earlier rays nearby gathered from the broadphase; whatever changes in
// between (a collider added, a body moved, a collider switched off) must show in the next ray.
TEST_F(QueryTest, ShortRaysSeeChangesMadeBetweenThem) {
  StaticBox(world, "Floor", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(20.f, 1.f, 20.f));
  GameObject* wall = nullptr;
  GameObject& car = BodyBox(world, "Car", glm::vec3(0.f, 0.5f, 30.f), glm::vec3(1.f));
  car.GetComponent<Rigidbody>()->SetKinematic(true);
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;  // what the feeler along +z meets, "" for nothing
  };
  const Step steps[] = {
      {"open road", [] {}, ""},
      {"wall added",
       [&] { wall = &StaticBox(world, "Wall", glm::vec3(0.f, 0.5f, 2.f), glm::vec3(1.f)); },
       "Wall"},
      {"car moved in front of the wall",
       [&] { car.transform().SetPosition(glm::vec3(0.f, 0.5f, 1.f)); }, "Car"},
      {"car switched off", [&] { car.SetActive(false); }, "Wall"},
      {"wall moved away", [&] { wall->transform().SetPosition(glm::vec3(9.f, 0.5f, 2.f)); }, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Physics::SyncTransforms();
    RaycastHit down, hit;
    // The ray down to the floor comes first, as a wheel's would.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.f, 0.5f, 0.f), glm::vec3(0.f, -1.f, 0.f), &down, 1.f));
    EXPECT_EQ(down.collider->gameObject().Name(), "Floor");
    const bool found =
        Physics::Raycast(glm::vec3(0.f, 0.5f, 0.f), glm::vec3(0.f, 0.f, 1.f), &hit, 3.f);
    EXPECT_EQ(found ? hit.collider->gameObject().Name() : "", step.expected);
  }
}

// Short and middling rays take the still-object index. On a bumpy road with kerbs, a wall, a
// trigger and a car, what they find must agree to the last bit with a walk of the broadphase,
// and keep agreeing once a still object is moved and another switched off.
TEST_F(QueryTest, TheRayIndexFindsWhatTheBroadphaseWalkFinds) {
  auto bumpy = std::make_shared<Mesh>(*Grid(24, 2.5f));
  bumpy->name = "bumpy";
  unsigned seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (glm::vec3& v : bumpy->vertices) v.y = 0.6f * next();
  GameObject& road = world.CreateObject("Road");
  road.AddComponent<MeshCollider>()->SetMesh(bumpy);
  // A second mesh in the world frame over a corner of the road: rays meet both, over cells
  // where either has leaves the ray's box misses.
  auto deck = std::make_shared<Mesh>(*Grid(6, 1.5f));
  deck->name = "deck";
  for (glm::vec3& v : deck->vertices) v += glm::vec3(7.f, 0.95f, -6.f);
  // On a layer of its own: queries off it pass the deck's leaves over, and still meet the road's.
  constexpr int kDecks = 5;
  GameObject& deck_object = world.CreateObject("Deck");
  deck_object.SetLayer(kDecks);
  deck_object.AddComponent<MeshCollider>()->SetMesh(deck);
  GameObject& kerb = world.CreateObject("Kerb");
  kerb.transform().SetPosition(glm::vec3(0.f, 0.3f, 0.f));  // not in the world frame
  kerb.AddComponent<MeshCollider>()->SetMesh(Grid(4, 2.f));
  GameObject& wall = StaticBox(world, "Wall", glm::vec3(6.f, 1.f, 0.f), glm::vec3(1.f, 2.f, 20.f));
  // Under it all, over more cells than any one cell's list should carry.
  StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(400.f, 1.f, 400.f));
  constexpr int kGates = 3;  // a layer of its own, as the checkpoints have
  GameObject& gate =
      StaticBox(world, "Gate", glm::vec3(0.f, 1.f, 8.f), glm::vec3(20.f, 2.f, 1.f), kGates);
  gate.GetComponent<BoxCollider>()->SetTrigger(true);
  constexpr int kPosts = 4;  // rays for gates and posts read two layers' few objects
  StaticBox(world, "Post", glm::vec3(-3.f, 1.f, 8.f), glm::vec3(0.5f, 2.f, 0.5f), kPosts);
  // Cars about the road, some over a cell's edge (the index's cells are 8 m): rays find the
  // moving ones near the cells they cross.
  for (const glm::vec3& at : {glm::vec3(-4.f, 0.8f, -3.f), glm::vec3(4.f, 0.8f, 8.f),
                              glm::vec3(-9.f, 0.9f, 6.f), glm::vec3(9.f, 1.f, -8.f)})
    BodyBox(world, "Car", at, glm::vec3(1.8f, 0.6f, 4.f))
        .GetComponent<Rigidbody>()
        ->SetKinematic(true);
  PhysicsSystem& physics = PhysicsSystem::Of(world);
  auto same = [](const RaycastHit& a, const RaycastHit& b) {
    return a.collider == b.collider && a.distance == b.distance && a.point == b.point &&
           a.normal == b.normal && a.triangleIndex == b.triangleIndex;
  };
  auto compare = [&](const char* stage) {
    SCOPED_TRACE(stage);
    Physics::SyncTransforms();  // the changes reach the physics, as after a step
    for (int i = 0; i < 400; ++i) {
      glm::vec3 origin(24.f * next() - 12.f, 0.7f + next(), 24.f * next() - 12.f);
      // Wheel rays straight down, feelers across the road a little downhill, long looks ahead.
      const float yaw = 6.2831853f * next();
      glm::vec3 dir =
          i % 3 == 0 ? glm::vec3(0.f, -1.f, 0.f) : glm::vec3(std::cos(yaw), -0.08f, std::sin(yaw));
      const float reach = i % 3 == 0 ? 1.5f : i % 3 == 1 ? 15.f : 50.f;
      // Some start on the road's vertex lines: rays down onto shared edges and corners, and
      // level rays along an edge line, meeting many leaves on the borders of their boxes.
      if (i % 4 == 1) {
        origin.x = 2.5f * std::round(origin.x / 2.5f);
        origin.z = 2.5f * std::round(origin.z / 2.5f);
        if (i % 3 != 0) dir = i % 8 == 1 ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, -0.02f, -1.f);
      }
      for (auto [triggers, mask] :
           {std::pair{QueryTriggerInteraction::Ignore, -1},
            std::pair{QueryTriggerInteraction::Collide, -1},
            std::pair{QueryTriggerInteraction::Collide, 1 << kGates},
            std::pair{QueryTriggerInteraction::Collide, (1 << kGates) | (1 << kPosts)},
            std::pair{QueryTriggerInteraction::Ignore, ~(1 << kDecks)},
            std::pair{QueryTriggerInteraction::Ignore, (1 << kDecks) | (1 << kPosts)}}) {
        RaycastHit hit[2];
        bool found[2];
        std::vector<RaycastHit> all[2];
        for (int walk = 0; walk < 2; ++walk) {
          physics.useRayIndex = walk == 0;
          found[walk] = Physics::Raycast(origin, dir, &hit[walk], reach, mask, triggers);
          all[walk] = Physics::RaycastAll(origin, dir, reach, mask, triggers);
        }
        physics.useRayIndex = true;
        ASSERT_EQ(found[0], found[1]) << "ray " << i;
        if (found[0]) EXPECT_TRUE(same(hit[0], hit[1])) << "ray " << i;
        ASSERT_EQ(all[0].size(), all[1].size()) << "ray " << i;
        for (std::size_t k = 0; k < all[0].size(); ++k)
          EXPECT_TRUE(same(all[0][k], all[1][k])) << "ray " << i << " hit " << k;
        // The first of the list, asked for alone.
        RaycastHit first;
        ASSERT_EQ(Physics::RaycastFirst(origin, dir, &first, reach, mask, triggers),
                  !all[0].empty())
            << "ray " << i;
        if (!all[0].empty()) EXPECT_TRUE(same(first, all[0].front())) << "ray " << i;
      }
    }
  };
  compare("as built");
  Steps(world, 1);  // the first step widens every still box by the contact margin
  compare("after a step");
  wall.transform().SetPosition(glm::vec3(-2.f, 1.f, 0.f));
  kerb.SetActive(false);
  GameObject& crate = StaticBox(world, "Crate", glm::vec3(3.f, 0.8f, 3.f), glm::vec3(1.f));
  compare("wall moved, kerb off, crate added");
  // Queries refusing triggers skip the still triggers unseen: the change must reach them.
  gate.GetComponent<BoxCollider>()->SetTrigger(false);
  wall.GetComponent<BoxCollider>()->SetTrigger(true);
  compare("gate made solid, wall a trigger");
  deck_object.SetLayer(0);  // onto the road's layer: the queries off the deck's now meet it
  compare("deck on the road's layer");
  deck_object.SetLayer(kPosts);
  compare("deck on the posts' layer");
  // Turned half round, the road is no longer in the world frame the index keeps meshes in.
  road.transform().SetRotation(glm::quat(0.f, 0.f, 1.f, 0.f));
  compare("road turned in place");
  road.transform().SetPosition(glm::vec3(0.f, 0.2f, 0.f));
  compare("road raised");
  // Moved less than the slack it was laid out with, the crate keeps its place in the index;
  // moved further, it leaves it.
  crate.transform().SetPosition(glm::vec3(3.3f, 0.8f, 2.8f));
  compare("crate nudged");
  crate.transform().SetPosition(glm::vec3(-3.f, 0.8f, 5.f));
  compare("crate carried off");
}

// Two level triangles of one mesh, a small one lying on a large one, meet a ray at exactly the
// same point, and the first in the mesh's tree order wins. A ray over several cells meets the
// large one a cell before the small one, and must still test them in tree order.
TEST_F(QueryTest, EquallyNearTrianglesMetInDifferentCellsComeInTreeOrder) {
  auto layers = std::make_shared<Mesh>();
  layers->name = "layers";
  // Legs along the axes (normals a power of two long): the two work out the same distance.
  layers->vertices = {{0.f, 0.f, -16.f},   {0.f, 0.f, 16.f},   {16.f, 0.f, -16.f},
                      {0.25f, 0.f, 13.5f}, {0.25f, 0.f, 14.f}, {0.75f, 0.f, 13.5f}};
  layers->indices = {0, 1, 2, 3, 4, 5};
  world.CreateObject("Layers").AddComponent<MeshCollider>()->SetMesh(layers);
  Physics::SyncTransforms();
  PhysicsSystem& physics = PhysicsSystem::Of(world);
  // From over the large one's far corner down onto the small one: walked, and a box query.
  for (const float drop : {2.5f, 1.f}) {
    SCOPED_TRACE(drop);
    const glm::vec3 origin(0.375f, drop, 5.625f), dir(0.f, -drop, 8.f);
    RaycastHit hit[2];
    std::vector<RaycastHit> all[2];
    for (int walk = 0; walk < 2; ++walk) {
      physics.useRayIndex = walk == 0;
      ASSERT_TRUE(Physics::Raycast(origin, dir, &hit[walk], 15.f));
      all[walk] = Physics::RaycastAll(origin, dir, 15.f);
    }
    physics.useRayIndex = true;
    EXPECT_EQ(hit[0].triangleIndex, hit[1].triangleIndex);
    EXPECT_EQ(hit[0].distance, hit[1].distance);
    ASSERT_EQ(all[0].size(), 1u);
    ASSERT_EQ(all[1].size(), 1u);
    EXPECT_EQ(all[0][0].triangleIndex, all[1][0].triangleIndex);
  }
}

// Rays pass over a body's box colliders well clear of them without working out their poses: what
// they find beside a turned car with a turned roof box, and a few kilometres out, must agree to
// the last bit with testing every collider.
TEST_F(QueryTest, RaysBesideABodyFindWhatTestingEveryColliderFinds) {
  PhysicsSystem& physics = PhysicsSystem::Of(world);
  unsigned seed = 11;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  auto same = [](const RaycastHit& a, const RaycastHit& b) {
    return a.collider == b.collider && a.distance == b.distance && a.point == b.point &&
           a.normal == b.normal;
  };
  for (const glm::vec3& at : {glm::vec3(2.f, 0.5f, -1.f), glm::vec3(3000.f, 40.f, -2500.f)}) {
    SCOPED_TRACE(at.x);
    GameObject& car = BodyBox(world, "Car", at, glm::vec3(1.8f, 0.6f, 4.f));
    car.GetComponent<Rigidbody>()->SetKinematic(true);
    car.transform().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.1f, 1.f, 0.2f))));
    GameObject& roof = world.CreateObject("Roof", &car.transform());
    roof.transform().SetLocalPosition(glm::vec3(0.f, 0.6f, -0.3f));
    roof.transform().SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0.f, 0.f, 1.f)));
    roof.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.4f, 0.5f, 2.f));
    Physics::SyncTransforms();
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
      // Most of them nearly level, at heights from under the body to over the roof: they skim
      // the boxes' lower and upper faces.
      const glm::vec3 origin =
          at + glm::vec3(6.f * next() - 3.f, 2.f * next() - 0.8f, 10.f * next() - 5.f);
      const glm::vec3 dir(next() - 0.5f, (i % 2 == 0 ? 0.05f : 0.4f) * (next() - 0.5f),
                          next() - 0.5f);
      // Wheel, feeler and a ray long enough to walk the broadphase.
      const float reach = i % 3 == 0 ? 1.5f : i % 3 == 1 ? 15.f : 120.f;
      RaycastHit hit[2];
      bool found[2];
      std::vector<RaycastHit> all[2];
      for (int every = 0; every < 2; ++every) {
        physics.useClearChildTest = every == 0;
        found[every] = Physics::Raycast(origin, dir, &hit[every], reach);
        all[every] = Physics::RaycastAll(origin, dir, reach);
      }
      physics.useClearChildTest = true;
      ASSERT_EQ(found[0], found[1]) << "ray " << i;
      if (!found[0]) continue;
      ++hits;
      EXPECT_TRUE(same(hit[0], hit[1])) << "ray " << i;
      ASSERT_EQ(all[0].size(), all[1].size()) << "ray " << i;
      for (std::size_t k = 0; k < all[0].size(); ++k)
        EXPECT_TRUE(same(all[0][k], all[1][k])) << "ray " << i << " hit " << k;
    }
    EXPECT_GT(hits, 20);  // the rays do meet the car
    car.SetActive(false);
  }
}

// A still mesh turned in place keeps its box, so only the turn itself can tell the index that
// its triangles moved: a ray where they are now (and none were before) must still meet them.
TEST_F(QueryTest, ARayMeetsAStillMeshTurnedInPlace) {
  // Two strips along the box's sides, an L: a half turn puts both where none were.
  auto ell = std::make_shared<Mesh>();
  ell->name = "ell";
  auto quad = [&](float x0, float z0, float x1, float z1) {
    const auto i = static_cast<std::uint32_t>(ell->vertices.size());
    ell->vertices.insert(ell->vertices.end(),
                         {{x0, 0.f, z0}, {x0, 0.f, z1}, {x1, 0.f, z0}, {x1, 0.f, z1}});
    ell->indices.insert(ell->indices.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
  };
  quad(-10.f, -10.f, 10.f, -8.f);
  quad(-10.f, -10.f, -8.f, 10.f);
  GameObject& floor = world.CreateObject("Ell");
  floor.AddComponent<MeshCollider>()->SetMesh(ell);
  // Moved off and back once, so its box is the one every later move works out.
  floor.transform().SetPosition(glm::vec3(1.f, 0.f, 0.f));
  Physics::SyncTransforms();
  floor.transform().SetPosition(glm::vec3(0.f));
  Physics::SyncTransforms();
  const glm::vec3 above_new_strip(5.f, 1.f, 9.f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(above_new_strip, glm::vec3(0.f, -1.f, 0.f), &hit, 2.f));
  floor.transform().SetRotation(glm::quat(0.f, 0.f, 1.f, 0.f));  // exactly: the box stays
  Physics::SyncTransforms();                                     // as after a step
  ASSERT_TRUE(Physics::Raycast(above_new_strip, glm::vec3(0.f, -1.f, 0.f), &hit, 2.f));
  EXPECT_EQ(hit.transform, &floor.transform());
  EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
}

TEST_F(QueryTest, OverlapSphereAndSphereCast) {
  StaticBox(world, "Near", glm::vec3(2.f, 0.f, 0.f), glm::vec3(1.f));
  StaticBox(world, "Far", glm::vec3(20.f, 0.f, 0.f), glm::vec3(1.f));
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(-2.f, 0.f, 0.f), glm::vec3(1.f), 3);
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject().Name());
    return n;
  };
  EXPECT_EQ(names(Physics::OverlapSphere(glm::vec3(0.f), 3.f)), (std::vector<std::string>{"Near"}));
  EXPECT_EQ(names(Physics::OverlapSphere(glm::vec3(0.f), 3.f, kAllLayers,
                                         QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"Near", "Zone"}));
  EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0.f), 3.f, 1 << 3).empty());

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.f), 0.5f, glm::vec3(1.f, 0.f, 0.f), &hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Near");
  EXPECT_NEAR(hit.distance, 1.f, 0.05f);
}

TEST_F(QueryTest, OverlapSphereMeetsMeshesByTheirTriangles) {
  GameObject& floor = world.CreateObject("Floor");
  floor.AddComponent<MeshCollider>()->SetMesh(Grid(100, 5.f));
  GameObject& rock = world.CreateObject("Rock");
  rock.transform().SetPosition(glm::vec3(30.f, 3.f, 0.f));
  auto* hull = rock.AddComponent<MeshCollider>();
  hull->SetConvex(true);
  hull->SetMesh(Grid(1, 2.f));  // a flat hull, 2 m square
  auto count = [](const glm::vec3& c, float r) { return Physics::OverlapSphere(c, r).size(); };
  EXPECT_EQ(count(glm::vec3(3.f, 0.5f, 3.f), 0.6f), 1u);
  EXPECT_EQ(count(glm::vec3(3.f, 2.f, 3.f), 0.6f), 0u);  // inside the mesh box, off its faces
  EXPECT_EQ(count(glm::vec3(0.f, 50.f, 0.f), 600.f), 2u);
  EXPECT_EQ(count(glm::vec3(30.f, 3.5f, 0.f), 0.6f), 1u);
  EXPECT_EQ(count(glm::vec3(30.f, 4.f, 0.f), 0.6f), 0u);
}

TEST_F(QueryTest, LayerNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("TrafficCarVolume"), -1);
  ASSERT_TRUE(LayerMask::SetLayerName(21, "TrafficCarVolume"));
  EXPECT_EQ(LayerMask::NameToLayer("TrafficCarVolume"), 21);
  EXPECT_EQ(LayerMask::GetMask({"Default", "TrafficCarVolume", "Nope"}), 1 | (1 << 21));
  EXPECT_FALSE(LayerMask::SetLayerName(32, "x"));
  LayerMask::SetLayerName(21, "");
}

TEST_F(QueryTest, ColliderBoundsAndClosestPoint) {
  GameObject& g = StaticBox(world, "Box", glm::vec3(1.f, 2.f, 3.f), glm::vec3(2.f, 4.f, 6.f));
  g.transform().SetLocalScale(glm::vec3(2.f));
  auto* box = g.GetComponent<BoxCollider>();
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.min.x, -1.f, 1e-5f);
  EXPECT_NEAR(b.max.z, 9.f, 1e-5f);
  const glm::vec3 p = box->ClosestPoint(glm::vec3(1.f, 100.f, 3.f));
  EXPECT_NEAR(p.y, 6.f, 1e-5f);
  const glm::vec3 inside(1.f, 2.f, 3.f);
  EXPECT_EQ(box->ClosestPoint(inside), inside);
}

}  // namespace
}  // namespace engine::physics_test
