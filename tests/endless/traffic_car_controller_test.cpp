// The rigid-body traffic car: its trigger volume, distance keeping, crashes, realigning and lane
// changes.

#include <gtest/gtest.h>

#include "../data/data_fixture.h"
#include "endless/traffic_car_controller.h"
#include "endless/traffic_manager.h"
#include "platform/core/clock.h"
#include "platform/physics/collision.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::TrafficCarController;
using Lines = TrafficCarController::ChangingLines;

// Drives one physics-based traffic car over three bare lanes, without the endless scene. The
// constructor builds manager, lanes and car; the tests then write the car's gap, lane or
// lane-change state by hand, advance fixed steps and read back speed and position. The gap sets
// the desired speed, a crash overrides it until the car is realigned, and a lane change runs over
// many steps until the car returns to Straight.
class TrafficCarControllerTest : public DataFixture {
 protected:
  TrafficCarControllerTest() {
    world().MakeCurrent();
    engine::GameObject& m = world().CreateObject("Traffic");
    manager = m.AddComponent<EndlessRacer::TrafficManager>();
    manager->TrafficLayer = 1 << 8;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& lane = world().CreateObject("Lane" + std::to_string(i));
      lane.transform().SetPosition(glm::vec3(-3.f + 3.f * i, 0.f, 0.f));
      manager->lines.push_back(&lane);
    }
    engine::GameObject& c = world().CreateObject("Car");
    // Kept off until the body and its collider size are set, because the controller derives its
    // trigger volume from that size when it starts.
    c.SetActive(false);
    c.transform().SetPosition(glm::vec3(-3.f, 0.5f, 0.f));
    auto* rb = c.AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    body = c.AddComponent<engine::BoxCollider>();
    body->SetSize(glm::vec3(2.f, 1.f, 4.f));
    car = c.AddComponent<TrafficCarController>();
    c.SetActive(true);
  }
  void Steps(int n) {
    // Fifty of these steps make one second.
    for (int i = 0; i < n; ++i) world().Frame(0.02f);
  }
  EndlessRacer::TrafficManager* manager;
  engine::BoxCollider* body;
  TrafficCarController* car;
};

TEST_F(TrafficCarControllerTest, TheTriggerVolumeReachesThreeCarLengthsAhead) {
  engine::BoxCollider* volume = car->triggerCollider.Get();
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->gameObject().Name(), "TriggerVolume");
  EXPECT_TRUE(volume->IsTrigger());
  EXPECT_EQ(volume->Size(), glm::vec3(3.f, 1.f, 16.f));
  // The body is 4 long, so the volume is 4 + 3 x 4 = 16. Centred at 6 it runs from -2, the car's
  // rear, to 14, which is 12 ahead of its front at 2.
  EXPECT_EQ(volume->Center(), glm::vec3(0.f, 0.f, 6.f));
  // This is the layer whose bit is set in the manager's mask.
  EXPECT_EQ(car->gameObject().Layer(), 8);
  EXPECT_EQ(car->engineSoundSource->gameObject().Name(), "Engine Sound");
  EXPECT_EQ(car->engineSoundSource->pitch, 3.5f);
  EXPECT_EQ(car->rigid->Drag(), 1.f);
}

TEST_F(TrafficCarControllerTest, SpeedFollowsTheGapToTheCarAhead) {
  // The speed is (gap - 10) / 5, held between 0 and 10: a gap of 35 gives 5, 60 gives 10, and 200
  // stays at 10.
  const std::pair<float, float> cases[] = {{10, 0}, {5, 0}, {35, 5}, {60, 10}, {200, 10}};
  for (auto [gap, speed] : cases) {
    car->distance = gap;
    Steps(1);
    EXPECT_NEAR(car->desiredSpeed, speed, 1e-4f) << gap;
  }
  car->distance = 60;
  Steps(150);
  EXPECT_GT(car->rigid->Velocity().z, 5.f) << "drives forward (its drag holds it below the target)";
}

TEST_F(TrafficCarControllerTest, ACrashAfterSpawnProtectionStopsItUntilRealigned) {
  engine::Collision hit;
  car->OnCollisionEnter(hit);
  EXPECT_FALSE(car->immobilized) << "inside its spawn protection";
  // 30 steps are 0.6 s, enough for the spawn protection to run out.
  Steps(30);
  car->OnCollisionEnter(hit);
  EXPECT_TRUE(car->immobilized);
  // This gap would ask for full speed, so the slowing below comes from the crash alone.
  car->distance = 60;
  const float before = car->desiredSpeed;
  Steps(100);
  EXPECT_NEAR(car->desiredSpeed, std::max(0.f, before - 2.f), 1e-3f) << "slows by 1 per second";
  // The top speed can differ from one realigning to the next, so its range is tried several times.
  for (int i = 0; i < 20; ++i) {
    car->OnReAligned();
    EXPECT_FALSE(car->immobilized);
    EXPECT_EQ(car->spawnProtection, 0.f);
    EXPECT_GE(car->maximumSpeed, 10.f);
    EXPECT_LE(car->maximumSpeed, 15.f);
    EXPECT_EQ(car->distance, 50.f);
  }
}

TEST_F(TrafficCarControllerTest, ALaneChangeEndsOnTheNextLane) {
  car->distance = 60;
  Steps(20);
  car->changingLines = Lines::Right;
  // The limit of 1000 steps, 20 s, keeps a change that does not finish from hanging the test.
  for (int i = 0; i < 1000 && car->changingLines != Lines::Straight; ++i) Steps(1);
  EXPECT_EQ(car->currentLine, 1);
  // Lane 1 lies at x = 0; the change may end up to half a unit short of it.
  EXPECT_GE(car->transform().Position().x, -0.5f);
  // The car still stands near lane 1. Writing the record alone shows that the edge check goes by
  // currentLine, not by position.
  car->currentLine = 0;
  car->changingLines = Lines::Left;
  Steps(1);
  EXPECT_EQ(car->changingLines, Lines::Straight) << "no lane left of the first";
  EXPECT_EQ(car->currentLine, 0);
}

}  // namespace
}  // namespace stuntcar::test
