// Agents on a navmesh: reaching a destination, avoiding each other and obstacles, and following
// an object that something else moves.

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_test_meshes.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Steps small worlds at a fixed 60 Hz and checks where agents end up, with numeric bounds rather
// than exact tracks. The fixture builds two navmeshes once per suite, a plain floor and one with a
// hole, and shares them through static pointers, while each test gets its own World. A test
// installs a navmesh with Use, creates agents, sets a destination and runs frames, reading
// transforms and agent state after them. The last part adds an agent from inside the end-of-frame
// walk over the systems and counts calls to see that none is skipped or repeated.
constexpr float kFrame = 1 / 60.f;

class NavAgents : public ::testing::Test {
 protected:
  // Baking is done once because the tests only read the meshes; a failed bake of the open floor
  // reports the builder's own message.
  static void SetUpTestSuite() {
    std::string error;
    open_ = NavMeshData::Build({{test::FlatGrid("Open", 0, 0, 60, 30, 2.f)}},
                               test::TestBuildSettings(), &error);
    ASSERT_TRUE(open_) << error;
    holed_ = test::HoleAndIsland::Build();
  }
  // Static pointers would otherwise hold the meshes until the program exits.
  static void TearDownTestSuite() { open_.reset(), holed_.reset(); }

  void Use(const std::shared_ptr<NavMeshData>& data) { NavSystem::Of(world).SetNavMesh(data); }
  // The position is set before the component is added, so the agent starts from there; tests call
  // SetDestination right after, before a frame has run.
  NavMeshAgent& Agent(const char* name, glm::vec3 at) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    return *g.AddComponent<NavMeshAgent>();
  }
  // Calls each after the frame, so it sees that frame's results. The frame count is truncated: a
  // quotient just under a whole number, such as 59.99 for one second, runs 59 frames, so checks
  // must not depend on an exact count.
  template <class Each>
  void Run(float seconds, Each&& each) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Frame(kFrame);
      each();
    }
  }

  static std::shared_ptr<NavMeshData> open_, holed_;
  World world;
};
std::shared_ptr<NavMeshData> NavAgents::open_, NavAgents::holed_;

// The straight way is 32 units, 5.3 s at speed 6, so 15 s leaves ample time for the detour and the
// braking before the final checks.
TEST_F(NavAgents, ReachesTheDestinationAroundTheHoleAndStopsWithinStoppingDistance) {
  Use(holed_);
  NavMeshAgent& a = Agent("A", {4, 0, 10});
  a.speed = 6.f;
  a.stoppingDistance = 1.5f;
  const glm::vec3 goal(36, 0, 10);
  ASSERT_TRUE(a.SetDestination(goal));
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
  float fastest = 0.f;
  Run(15.f, [&] {
    const glm::vec3 p = a.transform().Position();
    EXPECT_FALSE(test::HoleAndIsland::InHole(p.x, p.z)) << p.x << "," << p.z;
    fastest = std::max(fastest, glm::length(a.velocity()));
  });
  const float left = glm::distance(a.transform().Position(), goal);
  EXPECT_LE(left, 1.5f + 0.05f);
  // The lower bound is what tells stopping early from arriving: an agent that ignored
  // stoppingDistance would end close to 0 and still pass the upper bound.
  EXPECT_GE(left, 1.0f) << "it stops at the stopping distance, not on the goal";
  EXPECT_LE(a.remainingDistance(), 1.5f + 0.05f);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
  EXPECT_EQ(a.desiredVelocity(), glm::vec3(0.f));
  EXPECT_NEAR(fastest, 6.f, 0.05f) << "cruises at its speed, never faster";
  // A forward x above 0.7 means facing within about 45 degrees of +x, the general direction of the
  // last leg towards the goal.
  const glm::vec3 f = a.transform().Forward();
  EXPECT_GT(f.x, 0.7f) << "updateRotation turned it along its way";
}

TEST_F(NavAgents, DesiredVelocityPointsAtTheNextCornerAndPathListsThem) {
  Use(holed_);
  NavMeshAgent& a = Agent("A", {4, 0, 10});
  // With the transform left alone, the agent's answers can be checked after one frame against a
  // known start, and the position can be compared exactly.
  a.updatePosition = false;
  ASSERT_TRUE(a.SetDestination({36, 0, 10}));
  world.Frame(kFrame);
  ASSERT_GE(a.path().corners.size(), 3u);
  const glm::vec3 to_corner = glm::normalize(a.steeringTarget() - a.nextPosition());
  const glm::vec3 dv = a.desiredVelocity();
  // One frame is enough to reach full length, so the wish is not ramped up by acceleration as the
  // real velocity may be.
  EXPECT_NEAR(glm::length(dv), a.speed, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(dv), to_corner), 0.99f);
  // Start and goal are 32 units apart in a straight line, so anything above 32.5 shows that the
  // distance is measured along the path round the hole.
  EXPECT_GT(a.remainingDistance(), 32.5f);
  EXPECT_EQ(a.transform().Position(), glm::vec3(4, 0, 10)) << "updatePosition off: not moved";
  EXPECT_FALSE(a.SetDestination({100, 0, 100})) << "off the mesh";
  EXPECT_TRUE(a.hasPath()) << "a failed request keeps the previous path";
}

// Here the caller moves the transform and the agent only advises. The order is frame, compare,
// move: comparing after the move would show a lag of one step, about 7.2 / 60 = 0.12 units.
TEST_F(NavAgents, ABodyDrivingOnTheDesiredVelocityArrives) {
  Use(holed_);
  NavMeshAgent& a = Agent("Car", {4, 0, 10});
  a.updatePosition = false;
  a.updateRotation = false;
  a.speed = 8.f;
  a.stoppingDistance = 1.f;
  ASSERT_TRUE(a.SetDestination({36, 0, 10}));
  Run(12.f, [&] {
    // The agent took up where the body stood this frame (the navmesh lies a voxel higher).
    Transform& t = a.transform();
    const glm::vec3 lag = a.nextPosition() - t.Position();
    EXPECT_LT(glm::length(glm::vec2(lag.x, lag.z)), 1e-3f) << "the agent tracks the body";
    EXPECT_LT(std::abs(lag.y), 0.15f);
    // The body moves itself, a little sluggishly, on what the agent asks for.
    t.SetPosition(t.Position() + a.desiredVelocity() * 0.9f * kFrame);
  });
  // The allowance is the stopping distance of 1 plus 0.1 for the body's own overshoot or lag.
  EXPECT_LT(glm::distance(a.transform().Position(), glm::vec3(36, 0, 10)), 1.1f);
}

// The agent is a child of the car, so its world position changes without its own doing. The test
// moves the car along the path, off the mesh and back, with the destination set only once.
TEST_F(NavAgents, FollowsAParentThatMovesItAndReplansFromThere) {
  Use(open_);
  GameObject& car = world.CreateObject("Car");
  // Just off the tile row the path runs in, so the ride leaves the path's polygons.
  car.transform().SetPose({5, 0, 16.3f}, Transform::LookRotation({1, 0, 0}));
  car.AddComponent<NavMeshObstacle>()->size = {2, 1.5f, 4.5f};  // its own car: not avoided
  GameObject& nav = world.CreateObject("Navigator", &car.transform());
  // The car faces +x, so local z 1.3 becomes world x: the agent starts at x 6.3, and at 26.3 once
  // the car is put at x 25.
  nav.transform().SetLocalPosition({0, 0, 1.3f});  // at the front axle
  NavMeshAgent* a = nav.AddComponent<NavMeshAgent>();
  a->speed = 3.f;
  a->updateRotation = false;
  ASSERT_TRUE(a->SetDestination({55, 0, 15}));
  world.Frame(kFrame);
  glm::vec3 ahead = a->steeringTarget() - a->nextPosition();
  // The height is dropped because only the heading matters; a dot product of 0.9999 allows less
  // than one degree of deviation.
  ahead.y = 0.f;
  EXPECT_GT(glm::dot(glm::normalize(a->desiredVelocity()), glm::normalize(ahead)), 0.9999f)
      << "heads for its corner, not deflected by the car it rides on";
  const float before = a->remainingDistance();
  car.transform().SetPosition({25, 0, 16.3f});  // the car drove; the agent rides along
  world.Frame(kFrame);
  EXPECT_NEAR(a->nextPosition().x, 26.3f, 0.2f);
  // The jump of 20 units runs along the path, so the remaining distance must shrink by the same
  // amount, with 0.5 spare for leaving the old corridor.
  EXPECT_NEAR(a->remainingDistance(), before - 20.f, 0.5f);
  EXPECT_GT(a->steeringTarget().x, a->nextPosition().x) << "the path leads on, not back";
  car.transform().SetPosition({25, 0, 300});  // thrown far off the mesh
  world.Frame(kFrame);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.f));
  car.transform().SetPosition({30, 0, 15});
  world.Frame(kFrame);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->hasPath()) << "the destination is planned again once back on the mesh";
  EXPECT_GT(a->desiredVelocity().x, 0.f);
}

TEST_F(NavAgents, ABodyCarryingThemGivesItsVelocityInEveryFrame) {
  // Frames at 60 Hz, physics steps at 50: one frame in six has no step, and the body does not
  // move in it. The agent and the obstacle riding on the body still move at the body's speed.
  Use(open_);
  GameObject& car = world.CreateObject("Car");
  car.transform().SetPosition({5, 0, 15});
  auto* body = car.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  NavMeshObstacle* ob = car.AddComponent<NavMeshObstacle>();
  GameObject& nav = world.CreateObject("Navigator", &car.transform());
  NavMeshAgent* a = nav.AddComponent<NavMeshAgent>();
  a->updatePosition = false;
  body->SetVelocity({6, 0, 0});
  int without_step = 0;
  // Starting at -1, a value no step count has, keeps the first frame from being counted as one
  // without a step.
  long long steps = -1;
  Run(1.f, [&] {
    const long long now = world.clock().fixedStepCount();
    if (now == steps) ++without_step;
    steps = now;
    if (world.clock().frameCount() < 2) return;  // the agent is placed in the first
    EXPECT_NEAR(a->velocity().x, 6.f, 1e-3f) << "frame " << world.clock().frameCount();
    EXPECT_NEAR(ob->velocity().x, 6.f, 1e-3f);
  });
  // Guards the test itself: about ten such frames fall in one second, and without them the
  // velocity checks would prove nothing.
  EXPECT_GT(without_step, 5) << "the case this is about";
}

TEST_F(NavAgents, TwoAgentsHeadOnPassEachOther) {
  Use(open_);
  struct Case {
    ObstacleAvoidance quality;
  };
  for (ObstacleAvoidance q : {ObstacleAvoidance::Low, ObstacleAvoidance::High}) {
    // Each quality gets a fresh world, so agents of the first round cannot disturb the second; the
    // baked mesh is shared by both.
    World local;
    NavSystem::Of(local).SetNavMesh(open_);
    auto make = [&](const char* name, glm::vec3 at, glm::vec3 to) {
      GameObject& g = local.CreateObject(name);
      g.transform().SetPosition(at);
      NavMeshAgent* a = g.AddComponent<NavMeshAgent>();
      a->speed = 4.f;
      a->obstacleAvoidanceType = q;
      EXPECT_TRUE(a->SetDestination(to));
      return a;
    };
    NavMeshAgent* a = make("A", {5, 0, 15}, {55, 0, 15});
    NavMeshAgent* b = make("B", {55, 0, 15}, {5, 0, 15});
    float closest = 1e9f, swerve = 0.f;
    // 20 s of frames against 12.5 s for 50 units at speed 4, which leaves time to lose to the
    // passing manoeuvre.
    for (int i = 0; i < 20 * 60; ++i) {
      local.Frame(kFrame);
      const glm::vec3 pa = a->transform().Position(), pb = b->transform().Position();
      closest = std::min(closest, glm::distance(pa, pb));
      // Both start and end on z 15, so the offset from it is the sidestep. The larger of the two
      // is kept, so one agent yielding is enough.
      swerve = std::max({swerve, std::abs(pa.z - 15.f), std::abs(pb.z - 15.f)});
    }
    const int qi = static_cast<int>(q);
    EXPECT_GE(closest, a->radius + b->radius - 0.05f) << "quality " << qi;
    EXPECT_GT(swerve, 0.3f) << "quality " << qi << ": they step aside";
    EXPECT_LT(glm::distance(a->transform().Position(), glm::vec3(55, 0, 15)), 0.2f) << qi;
    EXPECT_LT(glm::distance(b->transform().Position(), glm::vec3(5, 0, 15)), 0.2f) << qi;
  }
}

TEST_F(NavAgents, SteersAroundTheObstacleCarWithoutCarving) {
  Use(open_);
  GameObject& player = world.CreateObject("Player");
  player.transform().SetPosition({30, 0, 15});
  NavMeshObstacle* ob = player.AddComponent<NavMeshObstacle>();
  ob->size = {2, 1.5f, 4};
  NavMeshAgent& a = Agent("AICAR1", {5, 0, 15});
  a.speed = 5.f;
  ASSERT_TRUE(a.SetDestination({55, 0, 15}));
  NavMeshPath path;
  // The mask -1 has every bit set and so admits all areas. Two corners, start and end, mean a
  // straight path, so the sidestep below comes from steering and not from planning.
  ASSERT_TRUE(NavSystem::Of(world).CalculatePath({5, 0, 15}, {55, 0, 15}, -1, path));
  EXPECT_EQ(path.corners.size(), 2u) << "the obstacle does not cut the navmesh";
  float closest = 1e9f;
  Run(14.f, [&] {
    closest = std::min(closest, glm::distance(a.transform().Position(), glm::vec3(30, 0, 15)));
  });
  EXPECT_GE(closest, ob->FootprintRadius() + a.radius - 0.05f);
  EXPECT_LT(glm::distance(a.transform().Position(), glm::vec3(55, 0, 15)), 0.2f);
}

TEST_F(NavAgents, LessImportantAgentsGiveWay) {
  Use(open_);
  NavMeshAgent& vip = Agent("Vip", {5, 0, 15});
  NavMeshAgent& other = Agent("Other", {55, 0, 15});
  // A lower number means more important: the agent with 0 must hold its line while the one with 99
  // does the evading.
  vip.avoidancePriority = 0;
  other.avoidancePriority = 99;
  ASSERT_TRUE(vip.SetDestination({55, 0, 15}));
  ASSERT_TRUE(other.SetDestination({5, 0, 15}));
  float vip_swerve = 0.f, other_swerve = 0.f;
  Run(20.f, [&] {
    vip_swerve = std::max(vip_swerve, std::abs(vip.transform().Position().z - 15.f));
    other_swerve = std::max(other_swerve, std::abs(other.transform().Position().z - 15.f));
  });
  EXPECT_LT(vip_swerve, 0.05f) << "the important agent ignores the other";
  EXPECT_GT(other_swerve, 0.5f);
}

TEST_F(NavAgents, ANewNavmeshPlacesAgentsAgain) {
  Use(open_);
  NavMeshAgent& a = Agent("A", {5, 0, 15});
  ASSERT_TRUE(a.SetDestination({20, 0, 15}));
  world.Frame(kFrame);
  EXPECT_TRUE(a.isOnNavMesh());
  // Removing the mesh and running a frame lets the agent notice the loss; requests then fail, yet
  // the earlier destination must survive until a mesh is back.
  NavSystem::Of(world).SetNavMesh(nullptr);
  world.Frame(kFrame);
  EXPECT_FALSE(a.SetDestination({20, 0, 15}));
  NavSystem::Of(world).SetNavMesh(open_);
  world.Frame(kFrame);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.hasPath()) << "the kept destination is planned on the new navmesh";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Scene loads happen in a system's EndOfFrame; the first agent of a scene then creates the
// world's NavSystem while the world walks its systems.
class LoaderSystem : public System {
 public:
  explicit LoaderSystem(World& w) : world(w) {}
  void EndOfFrame() override {
    ++calls;
    // Runs on the first call only. Adding the agent brings in a NavSystem, so the world's list of
    // systems grows in the middle of the walk over it.
    if (calls == 1) world.CreateObject("Navigator").AddComponent<NavMeshAgent>();
  }
  // Being early in the walk leaves other systems still to visit when the list grows, which is
  // where a shifted position would repeat or skip one.
  int Order() const override { return -10; }  // walks first, others after it
  World& world;
  int calls = 0;
};
class IdleSystem : public System {
 public:
  void EndOfFrame() override { ++calls; }
  int calls = 0;
};

// Exact call counts are the evidence: a repeated loader would show 2 after the first frame, and a
// skipped idle system would show 0.
TEST(NavSystemOnDemand, CreatedSafelyWhileTheWorldWalksItsSystems) {
  World world;
  auto& first = world.AddSystem(std::make_unique<IdleSystem>());
  auto& loader = world.AddSystem(std::make_unique<LoaderSystem>(world));
  world.Frame(kFrame);
  ASSERT_NE(world.GetSystem<NavSystem>(), nullptr);
  EXPECT_EQ(loader.calls, 1) << "the loader is not called twice in one frame";
  EXPECT_EQ(first.calls, 1);
  world.Frame(kFrame);
  EXPECT_EQ(loader.calls, 2);
}

}  // namespace
}  // namespace engine
