// The player's car fallen from a raised road is put back at its respawn pose once it has been
// below its checkpoint path for 3 s, and only once: put back on the road behind the checkpoint
// it passed last, it is on its route again.

#include <gtest/gtest.h>

#include "../vehicle/vehicle_test_world.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/vxt_waypoint.h"
#include "platform/physics/box_collider.h"

namespace vehicle_test {
namespace {

class RaceLevel : public engine::Component, public CheckpointLevel {
 public:
  void Awake() override { CheckpointLevel::Register(*this, this); }
  GameState CheckpointGameState() const override { return GameState::RUNNING; }
  Mode CheckpointMode() const override { return Mode::Racing; }
  LapType CheckpointLapType() const override { return LapType::Finite; }
  WayPointCheckPoint* PlayerStartCheckPoint() const override { return nullptr; }
  glm::vec3 PlayerStartPosition() const override { return {}; }
  void CompleteTutorialLevel() override {}
};

WayPointCheckPoint& Checkpoint(engine::World& world, const glm::vec3& at) {
  engine::GameObject& g = world.CreateObject("CP");
  g.transform().SetPosition(at);
  g.AddComponent<VXT_Waypoint>();
  return *g.AddComponent<WayPointCheckPoint>();
}

TEST(FallenPlayerResetTest, PutBackOnceAfterThreeSecondsBelowItsRoute) {
  Rig rig;
  rig.world.CreateObject("Level").AddComponent<RaceLevel>();
  // A raised road 20 m up along z, from behind the respawn pose to past the next checkpoint.
  engine::GameObject& road = rig.world.CreateObject("RaisedRoad");
  road.transform().SetPosition({0, 19.5f, 20});
  road.AddComponent<engine::BoxCollider>()->SetSize({12, 1, 120});
  WayPointCheckPoint& passed = Checkpoint(rig.world, {0, 20, 0});
  WayPointCheckPoint& next = Checkpoint(rig.world, {0, 20, 30});
  passed.NextPossibleCheckPoint = {&next};

  // Fallen onto the ground below the stretch between the two checkpoints.
  ASSERT_NE(rig.SpawnCar("Pipsqueak", {0, 0.45f, 15}), nullptr);
  rig.car->IsCheckPointBasedCheckPoint = true;
  rig.car->ResetPosition = {0, 20.5f, -20};  // the respawn volume three checkpoints back
  rig.Frames(2);
  FakeDrift* drift = FakeDrift::Instance.Get();
  ASSERT_NE(drift, nullptr);
  drift->StartProgress(&passed, passed.transform().Position());
  ASSERT_TRUE(drift->WayPointPassed(&passed));

  rig.Frames(static_cast<int>(2.8f / kStep));
  EXPECT_EQ(rig.car->ResetCount(), 0);  // not before 3 s
  rig.Frames(static_cast<int>(0.4f / kStep));
  ASSERT_EQ(rig.car->ResetCount(), 1);
  EXPECT_NEAR(rig.body->Position().z, -20.f, 0.5f);
  EXPECT_GT(rig.body->Position().y, 20.f);
  // Back on the road behind the checkpoint it passed: it stays there.
  rig.Frames(static_cast<int>(5.f / kStep));
  EXPECT_EQ(rig.car->ResetCount(), 1);
  EXPECT_GT(rig.body->Position().y, 20.f);
}

}  // namespace
}  // namespace vehicle_test
