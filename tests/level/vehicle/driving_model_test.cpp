// The driving model on a flat ground: full throttle, gears, rev limiter, steering and reverse.

#include <cmath>
#include <vector>

#include "level/vehicle/vxt_settings.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

struct Sample {
  float speed, rpm;
  int gear, fake_gear;
  bool changing, cut;
  glm::vec3 position;
};

std::vector<Sample> FullThrottle(Rig& t, int frames) {
  std::vector<Sample> trace;
  t.Drive(1);
  for (int i = 0; i < frames; ++i) {
    t.Frames(1);
    trace.push_back({t.car->speed, t.car->engineRPM, t.car->currentGear, t.car->FakeCurrentGear,
                     t.car->changingGear, t.car->cutGas, t.body->Position()});
  }
  return trace;
}

class DrivingModelTest : public VehicleWorld {};

TEST_F(DrivingModelTest, FullThrottleForAMinuteClimbsThroughTheGearsAndHoldsTopSpeed) {
  ASSERT_NE(SpawnCar(), nullptr);
  Frames(25);  // settle on the springs
  const std::vector<Sample> trace = FullThrottle(*this, 3000);
  const float top = car->maxspeed;
  int last_fake = 0;
  for (std::size_t i = 1; i < trace.size(); ++i) {
    const Sample& s = trace[i];
    const Sample& prev = trace[i - 1];
    ASSERT_LE(s.speed, top + 1.f) << "frame " << i;
    ASSERT_LE(s.gear, 2);
    ASSERT_GE(s.fake_gear, last_fake) << "frame " << i;  // the display only counts up
    ASSERT_LE(s.fake_gear, static_cast<int>(car->gears.size()) - 1);
    last_fake = s.fake_gear;
    // A shift from a driving gear starts only at or above the shift-up RPM.
    if (s.changing && !prev.changing && prev.gear < 2 && s.fake_gear == prev.fake_gear) {
      EXPECT_GE(s.rpm, car->gearShiftUpRPM) << "frame " << i;
    }
    // The limiter cuts at the red line and lets go only below 97.5 % of it.
    if (s.cut && !prev.cut) {
      EXPECT_GE(s.rpm, car->maxEngineRPM);
    }
    if (!s.cut && prev.cut) {
      EXPECT_LT(s.rpm, 0.975f * car->maxEngineRPM);
    }
  }
  EXPECT_GE(last_fake, 3);
  // Settled: the last ten seconds stay within a few km/h of the top speed.
  for (std::size_t i = trace.size() - 500; i < trace.size(); ++i)
    EXPECT_NEAR(trace[i].speed, top, 4.f) << "frame " << i;
}

TEST_F(DrivingModelTest, RevLimiterCutsAtTheRedLineAndRecoversBelow97AndAHalfPercent) {
  ASSERT_NE(SpawnCar(), nullptr);
  struct Step {
    float rpm;
    bool cut;
  } steps[] = {{6900, false}, {6999.9f, false}, {7000, true},  {7200, true}, {6900, true},
               {6825, true},  {6824.9f, false}, {6900, false}, {7001, true}};
  for (const Step& s : steps) {
    car->engineRPM = s.rpm;
    car->RevLimiter();
    EXPECT_EQ(car->cutGas, s.cut) << s.rpm;
  }
  car->useRevLimiter = false;
  car->cutGas = false;
  car->engineRPM = 7400;
  car->RevLimiter();
  EXPECT_FALSE(car->cutGas);
}

TEST_F(DrivingModelTest, TwoRunsGiveIdenticalTraces) {
  std::vector<Sample> runs[2];
  for (auto& run : runs) {
    Rig local(7);
    local.SpawnCar();
    local.Frames(25);
    run = FullThrottle(local, 600);
  }
  world.MakeCurrent();
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i) {
    ASSERT_EQ(runs[0][i].speed, runs[1][i].speed) << i;
    ASSERT_EQ(runs[0][i].rpm, runs[1][i].rpm) << i;
    ASSERT_EQ(runs[0][i].position, runs[1][i].position) << i;
  }
}

}  // namespace
}  // namespace vehicle_test
