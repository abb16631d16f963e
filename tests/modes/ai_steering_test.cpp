/*
 * Checks the opponents' steering functions as plain arithmetic, with no world or car built. Steer
 * takes a SteerCase of the route's snapped input, the aim and slide angles in radians and the
 * speed, and gives an input where positive steers right. The first two tests pin that decision and
 * the speed limit on it. The last one holds the quick angle tests against std::atan2, since Steer
 * must come out the same whichever of the two supplied the slide.
 */
#include "modes/ai_steering.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr float kDegree = 0.0174533f;

struct Case {
  const char* what;
  // Angles are in degrees here and positive to the right; the loop converts them, so 8 becomes
  // about 0.14 rad.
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
    // The small margin absorbs float rounding in rows where low equals high, such as 0.2 to 0.2.
    EXPECT_GE(steer, c.low - 1e-5f) << c.what;
    EXPECT_LE(steer, c.high + 1e-5f) << c.what;
  }
}

TEST(OpponentSteering, LimitFallsWithSpeedAndIsFullWhenSlow) {
  EXPECT_EQ(ai_steering::SteerLimit(0.f), 1.f);
  EXPECT_EQ(ai_steering::SteerLimit(ai_steering::kGripSteerFrom - 1.f), 1.f);
  // Starting from full lock also bounds the first limit by 1; after that a limit may level off but
  // not rise or reach zero.
  float last = 1.f;
  for (float speed = ai_steering::kGripSteerFrom; speed <= 250.f; speed += 20.f) {
    const float limit = ai_steering::SteerLimit(speed);
    EXPECT_LE(limit, last) << speed;
    EXPECT_GT(limit, 0.f) << speed;
    last = limit;
  }
}

// The short cuts past the arctangent decide as the arctangent does, in every direction and at
// the very edge of each angle.
TEST(OpponentSteering, AngleShortCutsDecideAsTheArctangent) {
  const float angles[] = {0.9f, ai_steering::kSlideAngle};
  // Paired with angles by index. The ratio 1.2 lies just under tan(0.9), about 1.26, so a side at
  // most 1.2 times a positive ahead is surely within 0.9 rad.
  const float withins[] = {1.2f, ai_steering::kNoSlideRatio};
  for (int k = 0; k < 2; ++k) {
    const float limit = angles[k];
    std::vector<float> directions;
    // Covers -3.14 to 3.14 rad, nearly the full circle, including directions behind the car.
    for (int i = -4000; i <= 4000; ++i) directions.push_back(static_cast<float>(i) * 0.000785f);
    for (float d = -1e-3f; d <= 1e-3f; d += 1e-6f) {
      directions.push_back(limit + d);
      directions.push_back(-limit + d);
    }
    for (const float a : directions)
      for (const float length : {0.01f, 1.f, 37.5f}) {
        const float side = std::sin(a) * length, ahead = std::cos(a) * length;
        // The expected answer uses the same rounded side and ahead, so rounding in sin and cos
        // cannot cause a mismatch.
        ASSERT_EQ(ai_steering::OffMoreThan(side, ahead, limit, withins[k]),
                  std::atan2(std::fabs(side), ahead) > limit)
            << side << " " << ahead;
      }
  }
  // Infinite and zero components, where a plain quotient breaks down: inf over inf is NaN, while
  // atan2 gives a quarter of pi, which is within 0.9.
  const float inf = std::numeric_limits<float>::infinity();
  for (const float side : {inf, -inf, 1.f, 0.f})
    for (const float ahead : {inf, 1.f, 0.f, -1.f}) {
      ASSERT_EQ(ai_steering::OffMoreThan(side, ahead, 0.9f, 1.2f),
                std::atan2(std::fabs(side), ahead) > 0.9f)
          << side << " " << ahead;
      // Compares only which side of kSlideAngle the result falls on, not its value.
      ASSERT_EQ(std::fabs(ai_steering::SlideAngle(side, ahead)) > ai_steering::kSlideAngle,
                std::fabs(std::atan2(side, ahead)) > ai_steering::kSlideAngle)
          << side << " " << ahead;
    }
  // The slide: the same steering as with the angle itself, sliding or not.
  for (int i = -2000; i <= 2000; ++i) {
    const float a = static_cast<float>(i) * 0.0001f;
    const float side = std::sin(a) * 20.f, ahead = std::cos(a) * 20.f;
    ai_steering::SteerCase exact, fast;
    exact.snapped = fast.snapped = 1.f;
    exact.aim_angle = fast.aim_angle = 0.3f;
    exact.speed = fast.speed = 120.f;
    exact.slide_angle = std::atan2(side, ahead);
    fast.slide_angle = ai_steering::SlideAngle(side, ahead);
    // Exact equality on purpose: a shortcut value that leaked into the steering would show even as
    // a rounding difference.
    ASSERT_EQ(ai_steering::Steer(exact), ai_steering::Steer(fast)) << a;
  }
}

}  // namespace
