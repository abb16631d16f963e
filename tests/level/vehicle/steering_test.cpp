// Steering: angles by speed and gear, the wheels' Ackermann angles, the steering rate limit,
// counter-steer in a rear slide, and reverse by holding the brake.

#include <cmath>

#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

class SteeringTest : public VehicleWorld {
 protected:
  void SetUp() override {
    ASSERT_NE(SpawnCar(), nullptr);
    Frames(25);
  }
};

struct AngleCase {
  bool fast, ignore, player;
  float speed;
  int gear;
  float angle;
};

TEST_F(SteeringTest, MaximumAngleBySpeedGearAndCar) {
  const AngleCase cases[] = {
      {false, false, true, 50, 0, 20},  {false, false, true, 79.9f, 2, 20},
      {false, false, true, 80, 2, 15},  {false, true, true, 50, 0, 15},
      {false, false, false, 50, 0, 15}, {true, false, true, 100, 0, 20},
      {true, false, true, 100, 1, 20},  {true, false, true, 20, 2, 10},
      {true, true, true, 20, 0, 10},    {true, false, false, 20, 0, 10},
  };
  for (const AngleCase& c : cases) {
    car->ApplyFastSteer = c.fast;
    car->IgnoreSteerAngleChange = c.ignore;
    car->IsPlayer = c.player;
    car->speed = c.speed;
    car->currentGear = c.gear;
    car->SteeringAngle();
    EXPECT_EQ(car->steerAngle, c.angle) << "fast " << c.fast << " ignore " << c.ignore << " player "
                                        << c.player << " speed " << c.speed << " gear " << c.gear;
  }
}

TEST(SteerGeometryTest, AckermannAnglesOfTheOuterAndInnerWheel) {
  struct Case {
    float input, angle;
    bool left;
    float degrees;
  } cases[] = {
      {1, 20, true, 18.42f},   {1, 20, false, 23.06f},  {-1, 20, false, -18.42f},
      {-1, 20, true, -23.06f}, {0.5f, 20, true, 9.21f}, {1, 40, true, 29.47f},
      {1, 32, true, 29.47f},   {0, 20, true, 0.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(VXT_CarControllerV3::SteerWheelAngle(c.input, c.angle, c.left), c.degrees, 0.01f)
        << c.input << " " << c.angle << " " << c.left;
}

TEST_F(SteeringTest, SteeringRampsAtTheRateLimitAndTurnsTheFrontWheels) {
  ASSERT_EQ(car->steerAngle, 20.f);  // at rest
  ASSERT_EQ(car->orgSteerAngle, 40.f);
  // Per frame: dt x factor x (10 - 5 x 20 / 40) = 0.15.
  Drive(0, 0, 1);
  const float expected[] = {0.15f, 0.30f, 0.45f, 0.60f, 0.75f, 0.90f, 1.f, 1.f};
  for (float e : expected) {
    Frames(1);
    EXPECT_NEAR(car->steerInput, e, 1e-4f);
  }
  Frames(1);  // the wheels take the angle in the next physics step
  const auto& wheels = car->AllWheelColliders();
  EXPECT_NEAR(wheels[0]->SteerAngle(), 18.42f, 0.01f);  // FL outside of a right turn
  EXPECT_NEAR(wheels[1]->SteerAngle(), 23.06f, 0.01f);
  EXPECT_EQ(wheels[2]->SteerAngle(), 0.f);
  EXPECT_EQ(wheels[3]->SteerAngle(), 0.f);
}

float YawAfterKick(bool counter_steer) {
  Rig rig;
  rig.SpawnCar();
  rig.Frames(25);
  rig.car->useCounterSteering = counter_steer;
  rig.car->useSteeringLimiter = false;
  rig.Drive(1);
  rig.Frames(150);
  rig.Drive(0);
  // The rear steps out: a yaw kick to the right.
  rig.body->SetAngularVelocity(glm::vec3(0.f, 2.5f, 0.f));
  float yaw = 0;
  for (int i = 0; i < 40; ++i) {
    rig.Frames(1);
    yaw += std::fabs(rig.body->AngularVelocity().y) * kStep;
  }
  return yaw;
}

TEST(CounterSteerTest, CounterSteerInARearSlideLowersTheYaw) {
  const float with = YawAfterKick(true), without = YawAfterKick(false);
  EXPECT_LT(with, without);
}

TEST_F(SteeringTest, HoldingTheBrakeAtRestEngagesReverse) {
  Drive(0, 1);
  Frames(30);
  EXPECT_EQ(car->direction, -1);
  Frames(100);
  EXPECT_LT(ForwardSpeed(), -1.f);
  EXPECT_GT(car->throttleInput, 0.f);  // the brake drives in reverse
  // Let go, it rolls out and goes back to a forward gear.
  Drive(0, 0);
  Frames(400);
  EXPECT_EQ(car->direction, 1);
}

}  // namespace
}  // namespace vehicle_test
