#include "modes/ai_steering.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr float kDegree = 0.0174533f;

struct Case {
  const char* what;
  float snapped, aim_degrees, slide_degrees, speed;
  float low, high;  // the steering input expected, within [low, high]
};

// The opponents' steering decision by speed, aim and slide. At race speed the route's snap to
// full lock once the car is 8 degrees off its aim spun the cars off the road.
TEST(OpponentSteering, ByAimSlideAndSpeed) {
  const Case cases[] = {
      {"slow: the route's snap to full lock stands", 1.f, 8.f, 0.f, 40.f, 1.f, 1.f},
      {"slow, small error: the route's own small value", 0.2f, 1.f, 0.f, 40.f, 0.2f, 0.2f},
      {"race speed, 8 degrees off: well short of full lock", 1.f, 8.f, 0.f, 130.f, 0.2f, 0.6f},
      {"race speed, far off: held within the tyres' grip", 1.f, 60.f, 0.f, 130.f, 0.5f, 0.6f},
      {"race speed, far off left: the same to the left", -1.f, -60.f, 0.f, 130.f, -0.6f, -0.5f},
      {"on its aim: straight", 0.f, 0.f, 0.f, 130.f, 0.f, 0.f},
      {"tail out to the left (travel right of heading): steers right into the slide", -1.f, -5.f,
       15.f, 100.f, 0.2f, 1.f},
      {"a slide beyond full lock: full opposite lock", -1.f, 0.f, -30.f, 100.f, -1.f, -1.f},
  };
  for (const Case& c : cases) {
    ai_steering::SteerCase in;
    in.snapped = c.snapped;
    in.aim_angle = c.aim_degrees * kDegree;
    in.slide_angle = c.slide_degrees * kDegree;
    in.speed = c.speed;
    in.full_lock = 15.f;
    const float steer = ai_steering::Steer(in);
    EXPECT_GE(steer, c.low - 1e-5f) << c.what;
    EXPECT_LE(steer, c.high + 1e-5f) << c.what;
  }
}

TEST(OpponentSteering, LimitFallsWithSpeedAndIsFullWhenSlow) {
  EXPECT_EQ(ai_steering::SteerLimit(0.f), 1.f);
  EXPECT_EQ(ai_steering::SteerLimit(ai_steering::kGripSteerFrom - 1.f), 1.f);
  float last = 1.f;
  for (float speed = ai_steering::kGripSteerFrom; speed <= 250.f; speed += 20.f) {
    const float limit = ai_steering::SteerLimit(speed);
    EXPECT_LE(limit, last) << speed;
    EXPECT_GT(limit, 0.f) << speed;
    last = limit;
  }
}

}  // namespace
