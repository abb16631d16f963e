// The endless traffic pool: placement, recycling, hits by side, bumps, blasts and stuck cars.

#include <gtest/gtest.h>

#include <set>

#include "endless/bonus_item.h"
#include "endless/bouncy_traffic_car.h"
#include "endless/traffic_manager.h"
#include "endless_fixture.h"
#include "platform/physics/box_collider.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::BouncyTrafficCar;
using EndlessRacer::TrafficManager;
using Hit = BouncyTrafficCar::HitDirection;

// Tests the traffic pool in the loaded scene: how the manager places, recycles, doubles and blasts
// its cars, and how a single car answers hits. The tests pick pool cars by index, put them at
// chosen spots, often far down the road, and call the manager's or the car's handlers directly
// with made-up colliders. Player crashes are off from the start, so the run goes on undisturbed;
// the test that needs them turns them back on. Placement is measured from the camera, not from the
// player.
class TrafficTest : public EndlessFixture {
 protected:
  void SetUp() override {
    Load();
    Player().DisableCrashes();
  }
  TrafficManager& Traffic() { return Get<TrafficManager>("Traffic"); }
  float CameraZ() { return At("Main Camera").transform().Position().z; }
  BouncyTrafficCar& Car(int i) { return *Traffic()._trafficCars.at(i); }
  // A collider of `tag` at (x, z).
  engine::Collider& Other(const char* tag, float x, float z) {
    engine::GameObject& g = world().CreateObject(tag);
    g.SetTag(tag);
    // High above the road the box touches no car by itself; the tests pass it to the handlers,
    // which judge the side by x and z.
    g.transform().SetPosition(glm::vec3(x, 50.f, z));
    return *g.AddComponent<engine::BoxCollider>();
  }
  float LaneX(int i) { return Traffic().lines[i]->transform().Position().x; }
};

TEST_F(TrafficTest, EachPoolHoldsTheTemplateCountsAndABonusAddsTheSecond) {
  auto& t = Traffic();
  int per_pool = 0;
  // The counts of the templates add up to the number of cars in one pool.
  for (const auto& r : t.trafficCars) per_pool += r.frequence;
  EXPECT_EQ(static_cast<int>(t._trafficCars.size()), per_pool);
  EXPECT_EQ(static_cast<int>(t._tankTrafficCars.size()), per_pool);
  for (const auto& car : t._tankTrafficCars) EXPECT_FALSE(car->gameObject().ActiveSelf());

  t.UpdateTrafficFrequency();
  EXPECT_EQ(static_cast<int>(t._trafficCars.size()), 2 * per_pool);
  Frames(1);
  const float z = CameraZ();
  for (const auto& car : t._tankTrafficCars) {
    // The one unit of slack covers the camera's movement between placing the cars and reading its
    // position.
    EXPECT_GE(car->transform().Position().z, z + 300 - 1) << "placed ahead on the next frame";
    EXPECT_EQ(LaneX(car->currentLine()), car->transform().Position().x)
        << "a car's first frame keeps the lane of its first placement";
  }
  t.ResetFarAwayTraffic();
  EXPECT_EQ(static_cast<int>(t._trafficCars.size()), per_pool);
}

TEST_F(TrafficTest, PlacedAheadOnALaneFacingForward) {
  std::set<float> lane_x;
  for (const auto& l : Traffic().lines) lane_x.insert(l->transform().Position().x);
  for (int round = 0; round < 20; ++round) {
    // No frame runs within a round, so the camera stands still and one reading serves for the
    // whole pool.
    const float z = CameraZ();
    for (const auto& car : Traffic()._trafficCars) {
      Traffic().ReAlignTraffic(*car);
      const glm::vec3 p = car->transform().Position();
      EXPECT_GE(p.z, z + 300);
      EXPECT_LE(p.z, z + 899);
      // The small addition keeps a distance that falls just under a whole number from being
      // floored one unit too low.
      EXPECT_EQ(p.z - z, std::floor(p.z - z + 1e-3f)) << "whole units";
      EXPECT_TRUE(lane_x.count(p.x)) << p.x;
      EXPECT_EQ(p.y, 0.f);
      EXPECT_EQ(car->transform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
      EXPECT_EQ(LaneX(car->currentLine()), p.x) << "the lane record names the lane it is in";
    }
  }
}

TEST_F(TrafficTest, RecycledOnlyBeyond15Behind) {
  auto& car = Car(0);
  const float z = CameraZ();
  car.transform().SetPosition(glm::vec3(LaneX(0), 0.f, z - 15.f));
  Traffic().AnimateTraffic();
  EXPECT_EQ(car.transform().Position().z, z - 15.f);
  // Half a unit further than before: exactly 15 behind is still kept, so the limit itself does not
  // count as beyond.
  car.transform().SetPosition(glm::vec3(LaneX(0), 0.f, z - 15.5f));
  Traffic().AnimateTraffic();
  EXPECT_GE(car.transform().Position().z, z + 300);
}

TEST_F(TrafficTest, HitDirections) {
  auto& car = Car(0);
  car.transform().SetPosition(glm::vec3(0.f, 0.f, 100.f));
  // The car is at (0, 100). A clear sideways offset decides first, so (-1.5, 90) is Left although
  // it is 10 behind. With a small offset z decides, and a tie in both counts as Rear.
  const struct {
    float x, z;
    Hit want;
  } cases[] = {{-2, 100, Hit::Left},    {2, 100, Hit::Right}, {0.5f, 95, Hit::Rear},
               {0.5f, 105, Hit::Front}, {0, 100, Hit::Rear},  {-1.5f, 90, Hit::Left}};
  for (const auto& c : cases)
    EXPECT_EQ(car.DetermineHitDirection(Other("Hurdle", c.x, c.z)), c.want) << c.x << "," << c.z;
}

TEST_F(TrafficTest, SideHitsSlideALaneOrBlowUpAtTheEdge) {
  auto& car = Car(0);
  const int last = static_cast<int>(Traffic().lines.size()) - 1;
  // A hit from the left pushes the car to the right, and the last lane has none there.
  car.set_currentLane(last);
  car.transform().SetPosition(glm::vec3(LaneX(last), 0.f, 5000.f));
  car.HandleLeftCollision();
  EXPECT_TRUE(car._immobalized) << "nowhere to go right: blown up";

  auto& other = Car(1);
  other.set_currentLane(last);
  other.transform().SetPosition(glm::vec3(LaneX(last), 0.f, 6000.f));
  other.HandleRightCollision();
  // The lane record changes at once, while the slide takes time; the position is therefore checked
  // after 2 s.
  EXPECT_EQ(other.currentLine(), last - 1);
  Seconds(2);
  EXPECT_EQ(other.transform().Position().x, LaneX(last - 1));
  EXPECT_FALSE(other.SlideTarget());
}

TEST_F(TrafficTest, ARearBumpRunsTenTimesTheCarsOwnSpeedForAbout2s) {
  auto& car = Car(0);
  car.gameObject().SetActive(true);
  car.transform().SetPosition(glm::vec3(LaneX(0), 0.f, 5000.f));
  car.OnReAligned();
  // The other collider is 10 behind in the same lane, which makes this a rear bump.
  car.OnTriggerEnter(Other("Hurdle", LaneX(0), 4990.f));
  Seconds(0.5f);
  EXPECT_NEAR(car._currentSpeed, 10 * car.Speed, 1e-3f);
  // A second bump while the first runs starts again from the car's own speed.
  car.OnTriggerEnter(Other("Hurdle", LaneX(0), 4990.f));
  Seconds(0.5f);
  // Multiplying the already raised speed would have given 100 times here.
  EXPECT_NEAR(car._currentSpeed, 10 * car.Speed, 1e-3f);
  // This is 2.5 s after the second bump, so its boost has run out and the car's own speed is back.
  Seconds(2);
  EXPECT_NEAR(car._currentSpeed, car.Speed, 1e-3f);
}

TEST_F(TrafficTest, ThePlayerBumpsOnlyWhileCrashableAndBlowsUpInBonusMode) {
  auto& car = Car(0);
  car.gameObject().SetActive(true);
  car.transform().SetPosition(glm::vec3(LaneX(0), 0.f, 5000.f));
  car.OnReAligned();
  engine::Collider& player = *At("Player").GetComponent<engine::CharacterController>();
  // 5 behind in the same lane, so the contact would count as a rear bump if crashes were allowed.
  At("Player").transform().SetPosition(glm::vec3(LaneX(0), 1.1f, 4995.f));
  car.OnTriggerEnter(player);  // not crashable
  Seconds(0.2f);
  EXPECT_EQ(car._currentSpeed, car.Speed);
  Player().AllowCrashes();
  // The car has driven on meanwhile, so the player is put 5 behind its present place.
  At("Player").transform().SetPosition(glm::vec3(LaneX(0), 1.1f, car.transform().Position().z - 5));
  car.OnTriggerEnter(player);
  Seconds(0.2f);
  EXPECT_NEAR(car._currentSpeed, 10 * car.Speed, 1e-3f);
  // An active bonus turns the same contact from a bump into a blow-up.
  Player()._activeBonus = Get<EndlessRacer::BonusItem>("Bonuses/TankBonus");
  car.OnTriggerEnter(player);
  EXPECT_TRUE(car._immobalized);
  Seconds(0.3f);
  EXPECT_FALSE(car.gameObject().ActiveSelf()) << "rose and switched off";

  // Placed again while still rising from a blow-up: it stays on at its new place.
  car.SendCarUp();
  // The rise ends within 0.3 s, as seen above, so at 0.1 s it is still under way.
  Seconds(0.1f);
  Traffic().ReAlignTraffic(car);
  const float y = car.transform().Position().y;
  Seconds(0.3f);
  EXPECT_TRUE(car.gameObject().ActiveSelf());
  // A rise left running would go on lifting the car, or switch it off at its end.
  EXPECT_EQ(car.transform().Position().y, y);
}

TEST_F(TrafficTest, TheBlastReachesEveryCarAheadOfAPointBehind) {
  auto& t = Traffic();
  const float zs[] = {650, 699, 701, 750, 5000};
  for (int i = 0; i < 5; ++i) {
    Car(i).gameObject().SetActive(i % 2 == 0);  // on or off alike
    Car(i).transform().SetPosition(glm::vec3(LaneX(0), 0.f, zs[i]));
    Car(i)._immobalized = false;
  }
  engine::GameObject& at = world().CreateObject("Blast");
  at.transform().SetPosition(glm::vec3(0.f, 0.f, 1000.f));
  t.DestroyTrafficInRadius(at.transform(), 300.f);
  EXPECT_FALSE(t.animateNow);
  // The limit is 1000 - 300 = 700: 699 is spared and 701 is hit. There is no limit ahead, so 5000
  // is hit too, though it lies 4000 from the centre.
  const bool want[] = {false, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Car(i)._immobalized, want[i]) << zs[i];
  // The blast holds the traffic animation back for a moment; two frames later it runs again.
  Frames(2);
  EXPECT_TRUE(t.animateNow);
}

TEST_F(TrafficTest, AStuckCarDropsOutAfter1sButGettingFreeStartsAfresh) {
  auto& car = Car(0);
  car.gameObject().SetActive(true);
  engine::Collider& other = Other("Hurdle", 0, 0);
  car.OnTriggerStay(other);
  Seconds(0.8f);
  // Leaving the overlap clears the time gathered so far, here 0.8 s of the 1 s allowed.
  car.OnTriggerExit(other);
  Seconds(0.5f);
  car.OnTriggerStay(other);
  EXPECT_TRUE(car.gameObject().ActiveSelf()) << "the earlier overlap does not count";
  Seconds(0.9f);
  // 0.9 s into the new overlap the car stays; the call at 1.1 s switches it off. Elapsed time is
  // judged inside these calls, so the test must make one after each wait.
  car.OnTriggerStay(other);
  EXPECT_TRUE(car.gameObject().ActiveSelf());
  Seconds(0.2f);
  car.OnTriggerStay(other);
  EXPECT_FALSE(car.gameObject().ActiveSelf());
}

TEST_F(TrafficTest, APlacementOverAnotherCarIsDropped) {
  auto& a = Car(0);
  auto& b = Car(1);
  Traffic().ReAlignTraffic(a);
  a.gameObject().SetActive(true);
  const glm::vec3 p = a.transform().Position();
  // Place b, then put it where a stands and test it as the manager does.
  Traffic().ReAlignTraffic(b);
  b.gameObject().SetActive(true);
  // One unit apart the two cars overlap, while 40 units leave a clear gap.
  b.transform().SetPosition(p + glm::vec3(0.f, 0.f, 1.f));
  EXPECT_TRUE(Traffic().CheckIfClipping(*b.triggerCollider));
  b.transform().SetPosition(p + glm::vec3(0.f, 0.f, 40.f));
  EXPECT_FALSE(Traffic().CheckIfClipping(*b.triggerCollider));
}

}  // namespace
}  // namespace stuntcar::test
