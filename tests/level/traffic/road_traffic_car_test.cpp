// The game's share of the road traffic's speeds by the level's place in its mode, and the ramp
// counts of the level's ramp set.

#include <gtest/gtest.h>

#include "level/props/ramp_nos_utitlity.h"
#include "level/traffic/road_traffic_car.h"
#include "modes/props/ramp_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace stuntcar::test {
namespace {

TEST(RoadTrafficCar, SpeedFactorByTheLevelsPlace) {
  struct Case {
    int level, count, start;
    float factor;
  } cases[] = {
      {3, 15, 3, 1.f / 12},  // the first level with traffic of a 15-level mode
      {14, 15, 3, 1.f},      // its last level: the templates' speeds
      {8, 15, 3, 6.f / 12},  //
      {0, 10, 3, 1.f / 12},  // time-trial levels before the traffic start: floored, not -2/7
      {1, 10, 3, 1.f / 12},  //
      {2, 10, 3, 1.f / 12},  // not 0
      {9, 10, 3, 1.f},       //
      {2, 3, 3, 1.f},        // a mode of exactly the starting level count: no division by 0
      {0, 1, 3, 1.f},        // fewer levels than the start
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(RoadTrafficCar::SpeedFactor(c.level, c.count, c.start), c.factor)
        << "level " << c.level << " of " << c.count;
}

TEST(RampManager, RampCountsByLevel) {
  struct Case {
    int level, total, straight, curve;
  } cases[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {3, 2, 2, 0}, {4, 2, 2, 0},
               {5, 3, 2, 1}, {7, 3, 2, 1}, {8, 4, 3, 1}, {14, 4, 3, 1}};
  for (const Case& c : cases) {
    const RampManager::Counts n = RampManager::CountsFor(c.level);
    EXPECT_EQ(n.total, c.total) << c.level;
    EXPECT_EQ(n.straight, c.straight) << c.level;
    EXPECT_EQ(n.curve, c.curve) << c.level;
  }
}

TEST(RampNosUtitlity, TheTwoNitroGroupsTakeTurns) {
  EXPECT_FALSE(RampNosUtitlity::ShowsRampGroup(4));  // the air group
  EXPECT_TRUE(RampNosUtitlity::ShowsRampGroup(5));   // the ramp group
  EXPECT_FALSE(RampNosUtitlity::ShowsRampGroup(0));
}

}  // namespace
}  // namespace stuntcar::test

namespace stuntcar::test {
namespace {

// A vehicle standing still (here: never put on a lane) starts fading after 1.5 s and leaves the
// road after 3 s, even with nothing hitting it.
TEST(RoadTrafficCar, AVehicleStandingStillFadesAndLeavesAfterThreeSeconds) {
  engine::World world{1};
  world.MakeCurrent();
  RoadTrafficCar* car = world.CreateObject("Sedan").AddComponent<RoadTrafficCar>();
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Frame(1.f / 60);
  };
  run(1.4f);
  EXPECT_FALSE(car->IsFading());
  run(0.3f);
  EXPECT_TRUE(car->IsFading());
  EXPECT_TRUE(car->gameObject().ActiveSelf());
  run(1.4f);
  EXPECT_FALSE(car->gameObject().ActiveSelf());
  EXPECT_FALSE(car->IsFading());
}

}  // namespace
}  // namespace stuntcar::test
