// Checkpoint progress driven through real trigger volumes: a kinematic "Player" car is moved into
// checkpoint boxes laid along a straight line and linked as a ring, the way the track tool links a
// lap road.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/event_manager.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "modes/position_model.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr float kSpacing = 30;  // metres between checkpoints along z

class TestLevel : public engine::Component, public CheckpointLevel {
 public:
  GameState state = GameState::RUNNING;
  Mode mode = Mode::Racing;
  engine::Ref<WayPointCheckPoint> start;
  int tutorialCompleted = 0;

  void Awake() override { CheckpointLevel::Register(*this, this); }
  GameState CheckpointGameState() const override { return state; }
  Mode CheckpointMode() const override { return mode; }
  LapType CheckpointLapType() const override { return LapType::Finite; }
  WayPointCheckPoint* PlayerStartCheckPoint() const override { return start.Get(); }
  glm::vec3 PlayerStartPosition() const override { return {0, 0, -10}; }
  void CompleteTutorialLevel() override { ++tutorialCompleted; }
};

class CheckpointProgress : public ::testing::Test {
 protected:
  CheckpointProgress() {
    world.MakeCurrent();
    hub = world.CreateObject("Hub").AddComponent<EventManager>();
    level = world.CreateObject("Level").AddComponent<TestLevel>();
    hub->OnPlayerLapComplete.Add(level, [this] { ++laps; });
    hub->OnCompleteCutScenePlay.Add(level, [this] { ++completeCutscenes; });
  }

  // `count` checkpoints linked 0 -> 1 -> ... -> count-1 -> 0; checkpoint 0 is the lap line.
  void Ring(int count, DriftType rule = DriftType::PreviousPathRestricted) {
    for (int i = 0; i < count; ++i) {
      engine::GameObject& g = world.CreateObject("CP" + std::to_string(i));
      g.SetLayer(WayPointCheckPoint::kLayer);
      g.transform().SetPosition({0, 0, kSpacing * static_cast<float>(i)});
      auto* box = g.AddComponent<engine::BoxCollider>();
      box->SetSize({20, 6, 4});
      box->SetTrigger(true);
      g.AddComponent<VXT_Waypoint>();
      auto* cp = g.AddComponent<WayPointCheckPoint>();
      cp->Type = rule;
      points.push_back(cp);
    }
    for (int i = 0; i < count; ++i) points[i]->NextPossibleCheckPoint = {points[(i + 1) % count]};
    points[0]->WayPointTypeState = WayPointStatus::End;
    level->start = points[0];
    engine::GameObject& car = world.CreateObject("Player");
    car.SetTag("Player");
    car.transform().SetPosition({0, 0, -10});
    car.AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    body = car.AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    drift = car.AddComponent<FakeDrift>();
    world.Frame(0.02f);
  }

  // Moves the car into checkpoint i from 6 m before it (or after it, backwards).
  void Enter(int i, bool backwards = false) {
    const float z = kSpacing * static_cast<float>(i);
    body->transform().SetPosition({0, 0, backwards ? z + 6 : z - 6});
    world.Frame(0.02f);
    body->MovePosition({0, 0, z});
    world.Frame(0.02f);
  }
  // Drives from checkpoint `from` through `passes` checkpoints of the ring in order.
  void Drive(int from, int passes) {
    for (int k = 0; k < passes; ++k) Enter((from + k) % static_cast<int>(points.size()));
  }

  engine::World world{3};
  EventManager* hub = nullptr;
  TestLevel* level = nullptr;
  std::vector<WayPointCheckPoint*> points;
  engine::Rigidbody* body = nullptr;
  FakeDrift* drift = nullptr;
  int laps = 0;
  int completeCutscenes = 0;
};

TEST_F(CheckpointProgress, StartsWaitingAtTheStartCheckpoint) {
  Ring(4);
  ASSERT_EQ(drift->CurrentWaypointToBePassed.size(), 1u);
  EXPECT_EQ(drift->CurrentWaypointToBePassed[0].Get(), points[0]);
  EXPECT_EQ(drift->LastPassedWayPoint.Get(), &points[0]->gameObject());
  EXPECT_EQ(drift->LastPassedPosition, glm::vec3(0, 0, -10));
  EXPECT_EQ(drift->GetCurrentWayPoint(), points[0]->Waypoint());
}

// The lap gate: more than 6 counted passes, and in elimination the count restarts every lap.
TEST_F(CheckpointProgress, LapsCountAtTheLineAfterMoreThanSixPasses) {
  struct Case {
    int ring;
    Mode mode;
    int passes;  // from the start checkpoint, the start itself included
    int laps;
  };
  const Case cases[] = {
      {6, Mode::Racing, 7, 1},        // the seventh pass is the line
      {5, Mode::Racing, 6, 0},        // the sixth is not
      {5, Mode::Racing, 11, 1},       // so the first lap counts on the second return
      {6, Mode::Racing, 13, 2},       // later laps count at every return
      {6, Mode::Elimination, 13, 1},  // after the reset, 6 passes are not enough
      {6, Mode::Elimination, 19, 2},  // the return after that is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "ring " << c.ring << " mode " << EnumName(c.mode) << " passes " << c.passes);
    world.DestroySceneObjects();
    world.Frame(0.02f);
    points.clear();
    laps = 0;
    hub = world.CreateObject("Hub").AddComponent<EventManager>();
    level = world.CreateObject("Level").AddComponent<TestLevel>();
    level->mode = c.mode;
    hub->OnPlayerLapComplete.Add(level, [this] { ++laps; });
    Ring(c.ring);
    Drive(0, c.passes);
    EXPECT_EQ(laps, c.laps);
  }
}

TEST_F(CheckpointProgress, NoLapOutsideRunningPlay) {
  Ring(6);
  level->state = GameState::CUTSCENE;
  Drive(0, 7);
  EXPECT_EQ(laps, 0);
  EXPECT_EQ(drift->WayPointsPassed, 7);
}

// Only a counted forward pass of the line is a lap.
TEST_F(CheckpointProgress, BackingOverTheLineOrReenteringItOffThePathCountsNoLap) {
  Ring(6, DriftType::UnRestricted);
  Drive(0, 7);
  ASSERT_EQ(laps, 1);
  Enter(0, /*backwards=*/true);  // unrestricted: the pass counts, but it goes the wrong way
  EXPECT_EQ(laps, 1);
  EXPECT_EQ(drift->WayPointsPassed, 8);

  // Restricted path: the line is not pending right after it was crossed.
  for (WayPointCheckPoint* p : points) p->Type = DriftType::PreviousPathRestricted;
  Drive(1, 6);  // 1..5 and the line: a lap
  ASSERT_EQ(laps, 2);
  const int passed = drift->WayPointsPassed;
  Enter(0);  // again, forwards, while checkpoint 1 is pending
  EXPECT_EQ(laps, 2);
  EXPECT_EQ(drift->WayPointsPassed, passed);
}

TEST_F(CheckpointProgress, RestrictedPathIgnoresSkippedCheckpointsUnrestrictedTakesShortcuts) {
  Ring(6);
  Enter(0);
  Enter(2);  // checkpoint 1 is pending: ignored
  EXPECT_EQ(drift->WayPointsPassed, 1);
  EXPECT_EQ(drift->CurrentWaypointToBePassed[0].Get(), points[1]);
  EXPECT_EQ(points[2]->CurrentWayPointState, WayPointState::Passed);  // entered all the same

  points[1]->Type = DriftType::UnRestricted;
  Enter(1);
  Enter(4);  // a shortcut past 2 and 3
  EXPECT_EQ(drift->WayPointsPassed, 3);
  EXPECT_EQ(drift->CurrentWaypointToBePassed[0].Get(), points[5]);
}

TEST_F(CheckpointProgress, AtAForkEitherBranchCountsAndNamesAreRecordedOnce) {
  Ring(6);
  points[1]->NextPossibleCheckPoint = {points[2], points[3]};
  points[3]->Type = DriftType::UnRestricted;
  Enter(0);
  Enter(1);
  ASSERT_EQ(drift->CurrentWaypointToBePassed.size(), 2u);
  Enter(3);
  EXPECT_EQ(drift->WayPointsPassed, 3);
  EXPECT_EQ(drift->LastPassedWayPoint.Get(), &points[3]->gameObject());
  EXPECT_NEAR(drift->LastPassedPosition.z, 3 * kSpacing, 1e-3f);

  Enter(3);  // the rule taken from 3 lets it count again
  EXPECT_EQ(drift->WayPointsPassed, 4);
  EXPECT_EQ(drift->WayPointsPassedStrings, (std::vector<std::string>{"CP0", "CP1", "CP3"}));
}

TEST_F(CheckpointProgress, DeadEndLeavesNoCurrentWaypoint) {
  Ring(3);
  points[1]->NextPossibleCheckPoint.clear();
  Drive(0, 2);
  EXPECT_TRUE(drift->CurrentWaypointToBePassed.empty());
  EXPECT_EQ(drift->GetCurrentWayPoint(), nullptr);
}

TEST_F(CheckpointProgress, SurfaceFollowsTheCheckpointsRoadType) {
  Ring(4);
  points[1]->RoadType = RoadType::Dirt;
  points[2]->RoadType = RoadType::Dirt;
  points[3]->RoadType = RoadType::WinterRoad;
  const RoadType seen[] = {RoadType::Road, RoadType::Dirt, RoadType::Dirt, RoadType::WinterRoad};
  for (int i = 0; i < 4; ++i) {
    Enter(i);
    EXPECT_EQ(drift->currentRoad, seen[i]) << "checkpoint " << i;
  }
}

TEST_F(CheckpointProgress, TutorialEndCheckpointCompletesTheLevel) {
  Ring(8);
  level->mode = Mode::Tutorial;
  Drive(0, 8);
  EXPECT_EQ(level->tutorialCompleted, 0);
  Enter(0);
  EXPECT_EQ(laps, 1);
  EXPECT_EQ(level->tutorialCompleted, 1);
  EXPECT_EQ(completeCutscenes, 1);
}

TEST_F(CheckpointProgress, ASecondDriftAssistStandsAside) {
  Ring(4);
  engine::GameObject& other = world.CreateObject("Other");
  FakeDrift* second = other.AddComponent<FakeDrift>();
  world.Frame(0.02f);
  EXPECT_FALSE(second->Enabled());
  EXPECT_EQ(FakeDrift::Instance.Get(), drift);
}

TEST_F(CheckpointProgress, OnlyThePlayerCarMakesProgress) {
  Ring(4);
  body->gameObject().SetTag("AI");
  Drive(0, 3);
  EXPECT_EQ(drift->WayPointsPassed, 0);
}

TEST_F(CheckpointProgress, AnOpponentsLapNeedsALapDriven) {
  Ring(4);
  engine::GameObject& car = body->gameObject();
  car.SetTag("AI");
  auto* progress = car.AddComponent<PositionModel>();
  auto* driver = car.AddComponent<VXT_AICarController>();
  driver->SetEnabled(false);
  auto* route = world.CreateObject("Route").AddComponent<VXT_AIWaypointsContainer>();
  for (int i = 0; i < 8; ++i)
    route->waypoints.emplace_back(
        world.CreateObject("WP" + std::to_string(i)).AddComponent<VXT_Waypoint>());
  driver->waypointsContainer = route;

  Enter(0);  // the first crossing, from the grid behind the line
  EXPECT_EQ(driver->lap, 1);
  EXPECT_EQ(progress->Lap(), 1);
  Enter(0, true);  // turned back over the line, then forwards again
  Enter(0);
  EXPECT_EQ(driver->lap, 1);
  EXPECT_EQ(progress->Lap(), 1);
  driver->totalWaypointPassed = 4;  // half the route driven since
  Enter(0);
  EXPECT_EQ(driver->lap, 2);
  EXPECT_EQ(progress->Lap(), 2);
}

}  // namespace
