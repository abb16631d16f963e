// The navigation step reuses answers while their inputs stand still (corners of an unchanged
// corridor or of one changed back to the same, a move to where the agent already is, the
// destination's navmesh point, a jump back onto the surface from where the last one started) and
// samples the avoidance only when desiredVelocity is read, by our own sampler. A world that
// recomputes everything in every step, the avoidance query sampling, must see the very same floats.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/nav/detail/corner_source.h"
#include "platform/nav/detail/nav_agent_runtime.h"
#include "platform/nav/detail/nav_system_impl.h"
#include "platform/nav/detail/planned_path.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_test_meshes.h"

namespace engine {
namespace {

constexpr float kFrame = 1 / 60.f;
constexpr float kPhysicsStep = 1 / 50.f;

const std::array<glm::vec3, 4> kRoute = {glm::vec3{4, 0, 2}, glm::vec3{36, 0, 2},
                                         glm::vec3{36, 0, 18}, glm::vec3{4, 0, 18}};

// Cars that drive themselves on their agent's wish at 50 Hz while the frames (and the navigation
// step) run at 60 Hz, as in a race; a car obstacle crosses their way.
class Drivers {
 public:
  Drivers(const std::shared_ptr<NavMeshData>& mesh, bool reuse) {
    NavSystem& nav = NavSystem::Of(world);
    nav.SetNavMesh(mesh);
    nav.impl().reuse = reuse;
    nav.UseAvoidanceSampler(reuse);
    const glm::vec3 starts[] = {{3, 0, 3}, {6, 0, 5}, {3, 0, 7}};
    for (int i = 0; i < 3; ++i) {
      GameObject& car = world.CreateObject("Car");
      car.transform().SetPosition(starts[i]);
      GameObject& g = world.CreateObject("Navigator", &car.transform());
      NavMeshAgent* a = g.AddComponent<NavMeshAgent>();
      a->radius = 1.f;
      a->height = 1.f;
      a->speed = 5.f + static_cast<float>(i);
      a->acceleration = 10.f;
      a->avoidancePriority = 0;
      a->updatePosition = false;
      a->updateRotation = false;
      // Its own car's obstacle is never avoided.
      world.CreateObject("Body", &car.transform()).AddComponent<NavMeshObstacle>()->size = {2, 1,
                                                                                            4};
      cars.push_back(&car);
      agents.push_back(a);
      waypoint.push_back(1);
    }
    GameObject& player = world.CreateObject("Player");
    player.transform().SetPosition({30, 0, 1});
    player.AddComponent<NavMeshObstacle>()->size = {2, 1.5f, 4};
    this->player = &player;
  }

  // One frame; `physics`: a physics step ran in it (the cars read their wish and move).
  void Frame(int frame, bool physics) {
    // A car parked a little way into the hole, past the surface's reach but in the placing
    // search's: it jumps back onto the surface from the same spot every frame. Its path is
    // dropped while it stands there.
    const bool parked = frame >= 300 && frame < 420;
    // For its first second it creeps further in: placed on the same point all the same.
    if (frame >= 300 && frame < 360)
      cars[2]->transform().SetPosition({17.2f + 0.002f * static_cast<float>(frame - 300), 0, 10});
    if (frame == 360) agents[2]->ResetPath();
    if (physics) {
      for (std::size_t i = 0; i < cars.size(); ++i) {
        if (parked && i == 2) continue;
        Transform& t = cars[i]->transform();
        const glm::vec3 goal = kRoute[static_cast<std::size_t>(waypoint[i])];
        if (glm::distance(t.Position(), goal) < 3.f) waypoint[i] = (waypoint[i] + 1) % 4, ++passed;
        agents[i]->SetDestination(kRoute[static_cast<std::size_t>(waypoint[i])]);
        glm::vec3 wish = agents[i]->desiredVelocity();
        wishes.push_back(wish);
        if (glm::length(wish) < 1e-3f) wish = glm::normalize(goal - t.Position()) * 3.f;
        t.SetPosition(t.Position() + wish * kPhysicsStep);
      }
      player->transform().SetPosition(player->transform().Position() +
                                      glm::vec3(-4.f, 0, 0.5f) * kPhysicsStep);
    }
    // A car thrown into the hole, off the navmesh, and put back a second later.
    if (frame == 150) cars[1]->transform().SetPosition({20, 0, 10});
    if (frame == 210) cars[1]->transform().SetPosition({14, 0, 10});
    // A navmesh of the same floor, laid out for wider agents: the same tiles, other polygons.
    if (frame == 900 && other_mesh) NavSystem::Of(world).SetNavMesh(other_mesh);
    world.Frame(kFrame);
  }

  World world;
  std::shared_ptr<NavMeshData> other_mesh;
  std::vector<GameObject*> cars;
  std::vector<NavMeshAgent*> agents;
  std::vector<int> waypoint;
  int passed = 0;
  GameObject* player = nullptr;
  std::vector<glm::vec3> wishes;  // every desiredVelocity the cars read
};

void ExpectSame(const NavMeshAgent& a, const NavMeshAgent& b, int frame) {
  SCOPED_TRACE(frame);
  EXPECT_EQ(a.isOnNavMesh(), b.isOnNavMesh());
  EXPECT_EQ(a.hasPath(), b.hasPath());
  EXPECT_EQ(a.nextPosition(), b.nextPosition());
  EXPECT_EQ(a.velocity(), b.velocity());
  EXPECT_EQ(a.steeringTarget(), b.steeringTarget());
  EXPECT_EQ(a.remainingDistance(), b.remainingDistance());
  EXPECT_EQ(a.path().corners, b.path().corners);
}

TEST(NavReuse, ARaceLikeDriveMatchesRecomputingEverythingEveryStep) {
  std::string error;
  auto mesh = NavMeshData::Build(test::HoleAndIsland::Sources(), test::TestBuildSettings(), &error);
  ASSERT_TRUE(mesh) << error;
  NavBuildSettings wider = test::TestBuildSettings();
  wider.agentRadius = 0.75f;
  auto other_mesh = NavMeshData::Build(test::HoleAndIsland::Sources(), wider, &error);
  ASSERT_TRUE(other_mesh) << error;
  Drivers reused(mesh, true), plain(mesh, false);
  reused.other_mesh = plain.other_mesh = other_mesh;
  for (int frame = 0; frame < 1800; ++frame) {
    const bool physics = frame % 6 != 5;
    reused.Frame(frame, physics);
    plain.Frame(frame, physics);
    for (std::size_t i = 0; i < reused.agents.size(); ++i)
      ExpectSame(*reused.agents[i], *plain.agents[i], frame);
    if (::testing::Test::HasFailure()) break;
  }
  ASSERT_EQ(reused.wishes.size(), plain.wishes.size());
  for (std::size_t i = 0; i < reused.wishes.size(); ++i)
    ASSERT_EQ(reused.wishes[i], plain.wishes[i]) << "read " << i;
  for (std::size_t i = 0; i < reused.agents.size(); ++i)
    EXPECT_EQ(reused.agents[i]->desiredVelocity(), plain.agents[i]->desiredVelocity());
  EXPECT_EQ(reused.passed, plain.passed);
  EXPECT_GE(reused.passed, 6) << "the cars got round the route";
}

// The corners found in a corridor stand only for that very corridor on that very navmesh.
TEST(NavReuse, CornersStandForTheSameCorridorOnTheSameNavmeshOnly) {
  const dtPolyRef path[] = {11, 12, 13};
  const float pos[3] = {1.f, 0.5f, 2.f}, target[3] = {9.f, 0.5f, 4.f};
  auto corridor = [&](const float* p, const float* t, const dtPolyRef* polys, int n) {
    auto c = std::make_unique<dtPathCorridor>();
    c->init(8);
    c->reset(polys[0], p);
    c->setCorridor(t, polys, n);
    return c;
  };
  detail::CornerSource source;
  const auto taken = corridor(pos, target, path, 3);
  EXPECT_FALSE(source.Matches(1, *taken)) << "nothing taken yet";
  source.Take(1, *taken);
  EXPECT_TRUE(source.Matches(1, *corridor(pos, target, path, 3))) << "the same, built anew";
  EXPECT_FALSE(source.Matches(2, *taken)) << "another navmesh";

  const float moved[3] = {std::nextafter(1.f, 2.f), 0.5f, 2.f};
  const float lifted[3] = {1.f, 0.75f, 2.f};
  const float other_target[3] = {9.f, 0.5f, 4.5f};
  const dtPolyRef other_path[] = {11, 14, 13};
  struct Case {
    const char* what;
    const float *p, *t;
    const dtPolyRef* polys;
    int n;
  };
  const Case cases[] = {
      {"moved by a bit", moved, target, path, 3},
      {"only its height changed", lifted, target, path, 3},
      {"another target", pos, other_target, path, 3},
      {"another polygon on the way", pos, target, other_path, 3},
      {"a shorter way", pos, target, path, 2},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(source.Matches(1, *corridor(c.p, c.t, c.polys, c.n))) << c.what;
  const float zero_pos[3] = {0.f, 0.5f, 2.f}, minus_zero_pos[3] = {-0.f, 0.5f, 2.f};
  source.Take(1, *corridor(zero_pos, target, path, 3));
  EXPECT_FALSE(source.Matches(1, *corridor(minus_zero_pos, target, path, 3))) << "-0 is not 0";
}

// A kept path search, and a kept wall search, stand only for the very same search.
TEST(NavReuse, KeptSearchesStandForTheSameSearchOnly) {
  detail::PlannedPath::Query q;
  q.generation = 1, q.area_mask = -1, q.start_ref = 21, q.end_ref = 25;
  const float start[3] = {1.f, 0.f, 2.f}, end[3] = {30.f, 0.f, 8.f};
  std::copy(start, start + 3, q.start);
  std::copy(end, end + 3, q.end);
  detail::PlannedPath planned;
  EXPECT_FALSE(planned.Matches(q)) << "nothing kept yet";
  const dtPolyRef polys[] = {21, 22, 25};
  planned.Take(q, DT_SUCCESS, polys, 3, end);
  EXPECT_TRUE(planned.Matches(q));
  EXPECT_EQ(planned.count(), 3);
  EXPECT_EQ(planned.polys()[1], 22u);
  auto varied = [&](auto change) {
    detail::PlannedPath::Query v = q;
    change(v);
    return planned.Matches(v);
  };
  EXPECT_FALSE(varied([](auto& v) { v.generation = 2; })) << "another navmesh";
  EXPECT_FALSE(varied([](auto& v) { v.area_mask = 1; })) << "other areas";
  EXPECT_FALSE(varied([](auto& v) { v.start_ref = 22; })) << "from another polygon";
  EXPECT_FALSE(varied([](auto& v) { v.end_ref = 24; })) << "to another polygon";
  EXPECT_FALSE(varied([](auto& v) { v.start[0] = std::nextafter(1.f, 2.f); })) << "moved a bit";
  EXPECT_FALSE(varied([](auto& v) { v.start[1] = 0.5f; })) << "only its height changed";
  EXPECT_FALSE(varied([](auto& v) { v.end[2] = 8.5f; })) << "another destination";
  planned.Take(q, DT_FAILURE, nullptr, 0, nullptr);
  EXPECT_TRUE(planned.Matches(q)) << "a failed search is kept too";
  EXPECT_EQ(planned.count(), 0);

  using Walls = detail::AgentRuntime::BoundarySearch;
  const Walls kept{1, -1, 21, glm::vec3(1.f, 0.f, 2.f), 38.f};
  EXPECT_FALSE(Walls{}.Matches(kept)) << "none yet";
  EXPECT_TRUE(kept.Matches(Walls{1, -1, 21, glm::vec3(1.f, 0.f, 2.f), 38.f}));
  const Walls others[] = {{2, -1, 21, glm::vec3(1.f, 0.f, 2.f), 38.f},
                          {1, 1, 21, glm::vec3(1.f, 0.f, 2.f), 38.f},
                          {1, -1, 22, glm::vec3(1.f, 0.f, 2.f), 38.f},
                          {1, -1, 21, glm::vec3(1.f, 0.f, std::nextafter(2.f, 3.f)), 38.f},
                          {1, -1, 21, glm::vec3(1.f, 0.25f, 2.f), 38.f},
                          {1, -1, 21, glm::vec3(1.f, 0.f, 2.f), 26.f}};
  for (const Walls& w : others) EXPECT_FALSE(kept.Matches(w)) << w.generation << " " << w.ref;
}

}  // namespace
}  // namespace engine
