// Our velocity sampler finds the very floats the avoidance query finds, in every scene: other
// cars near and far, overlapping, standing still, walls crossing the way and walls touching the
// agent, desired velocities of zero, parameters of every quality and beyond.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <DetourObstacleAvoidance.h>

#include "platform/nav/detail/avoidance_params.h"
#include "platform/nav/detail/avoidance_sampler.h"
#include "platform/nav/detail/nav_agent_runtime.h"

namespace engine {
namespace {

using detail::AvoidanceDeleter;
using detail::AvoidanceParams;
using detail::AvoidanceSampler;

struct Scene {
  float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0}, dvel[3] = {0, 0, 0};
  float rad = 1.f, vmax = 1.f;
  dtObstacleAvoidanceParams params{};
};

// The game's weights with any pattern and bias.
dtObstacleAvoidanceParams Quality(int divs, int rings, int depth, float bias) {
  dtObstacleAvoidanceParams p = detail::AvoidanceParams(ObstacleAvoidance::High);
  p.velBias = bias;
  p.adaptiveDivs = static_cast<unsigned char>(divs);
  p.adaptiveRings = static_cast<unsigned char>(rings);
  p.adaptiveDepth = static_cast<unsigned char>(depth);
  return p;
}

// Random scenes; `coarse` puts every value on a grid of quarters, so that candidates tie,
// circles sit on the agent and walls pass through it.
class SceneMaker {
 public:
  explicit SceneMaker(unsigned seed) : rng_(seed) {}

  float Value(float lo, float hi) {
    const float v = std::uniform_real_distribution<float>(lo, hi)(rng_);
    return coarse_ ? std::round(v * 4.f) / 4.f : v;
  }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }

  Scene Make(dtObstacleAvoidanceQuery& q) {
    coarse_ = Chance(0.3f);
    Scene s;
    s.pos[0] = Value(-50, 50), s.pos[1] = Value(-2, 2), s.pos[2] = Value(-50, 50);
    s.rad = Chance(0.05f) ? 0.f : Value(0.2f, 2.5f);
    s.vmax = Chance(0.05f) ? 0.f : Value(0.5f, 30.f);
    auto velocity = [&](float* v, float scale) {
      if (Chance(0.1f)) return;  // standing still
      v[0] = Value(-scale, scale), v[2] = Value(-scale, scale);
    };
    velocity(s.vel, s.vmax);
    velocity(s.dvel, s.vmax);
    s.params = Quality(Int(0, 15) * 2 + 1, Int(0, 5), Int(0, 5), Value(0, 1));
    if (Chance(0.5f)) {
      static const dtObstacleAvoidanceParams kShipped[] = {
          AvoidanceParams(ObstacleAvoidance::Low), AvoidanceParams(ObstacleAvoidance::Medium),
          AvoidanceParams(ObstacleAvoidance::Good), AvoidanceParams(ObstacleAvoidance::High)};
      s.params = kShipped[Int(0, 3)];
    } else {
      // Weights below zero too: then a candidate the best so far has passed can still beat it.
      s.params.weightDesVel = Value(0, 4), s.params.weightCurVel = Value(0, 4);
      s.params.weightSide = Value(-2, 4), s.params.weightToi = Value(-1, 4);
      s.params.horizTime = Value(0.25f, 5);
    }
    q.reset();
    const int circles = Int(0, 14), segments = Int(0, 8);
    for (int i = 0; i < circles; ++i) {
      float p[3] = {s.pos[0] + Value(-15, 15), s.pos[1] + Value(-1, 1), s.pos[2] + Value(-15, 15)};
      if (Chance(0.05f)) std::memcpy(p, s.pos, sizeof p);  // right on the agent
      float v[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
      velocity(v, 20);
      if (Chance(0.5f))
        std::memcpy(dv, v, sizeof dv);
      else
        velocity(dv, 20);
      q.addCircle(p, Chance(0.05f) ? 0.f : Value(0.5f, 4), v, dv);
    }
    for (int i = 0; i < segments; ++i) {
      float a[3] = {s.pos[0] + Value(-12, 12), s.pos[1], s.pos[2] + Value(-12, 12)};
      float b[3] = {a[0] + Value(-20, 20), a[1], a[2] + Value(-20, 20)};
      if (Chance(0.1f)) std::memcpy(b, a, sizeof b);  // of no length
      if (Chance(0.15f)) {
        // Through the agent, or just off it: the wall it touches.
        const float off = Chance(0.5f) ? 0.f : 0.005f;
        a[0] = s.pos[0] - 3 + off, a[2] = s.pos[2] - 2;
        b[0] = s.pos[0] + 3 + off, b[2] = s.pos[2] + 2;
      }
      q.addSegment(a, b);
    }
    return s;
  }

 private:
  std::mt19937 rng_;
  bool coarse_ = false;
};

std::string Show(const float* v) {
  return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

TEST(AvoidanceSampler, FindsTheQuerysVelocityToTheBitInRandomScenes) {
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> q(dtAllocObstacleAvoidanceQuery());
  ASSERT_TRUE(q->init(14, 8));
  SceneMaker maker(26);
  int moved = 0;
  for (int n = 0; n < 20000; ++n) {
    const Scene s = maker.Make(*q);
    float ours[3] = {7, 7, 7}, theirs[3] = {9, 9, 9};
    ASSERT_TRUE(AvoidanceSampler::Sample(*q, s.pos, s.rad, s.vmax, s.vel, s.dvel, s.params, ours));
    q->sampleVelocityAdaptive(s.pos, s.rad, s.vmax, s.vel, s.dvel, theirs, &s.params);
    ASSERT_EQ(std::memcmp(ours, theirs, sizeof ours), 0)
        << "scene " << n << ": ours " << Show(ours) << ", the query's " << Show(theirs);
    if (theirs[0] != s.dvel[0] || theirs[2] != s.dvel[2]) ++moved;
  }
  EXPECT_GT(moved, 10000) << "the scenes make the agents swerve";
}

// An even number of divisions leaves a point of the query's pattern unset: such parameters are
// left to the query.
TEST(AvoidanceSampler, LeavesAnEvenNumberOfDivisionsToTheQuery) {
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> q(dtAllocObstacleAvoidanceQuery());
  ASSERT_TRUE(q->init(4, 4));
  const float pos[3] = {0, 0, 0}, vel[3] = {1, 0, 0}, dvel[3] = {2, 0, 0};
  const float other[3] = {3, 0, 0};
  q->addCircle(other, 1.f, vel, vel);
  struct Case {
    int divs;
    bool taken;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{7, true}, Case{8, false},
                       Case{32, false}, Case{33, false}, Case{255, false}}) {
    SCOPED_TRACE(c.divs);
    const dtObstacleAvoidanceParams p = Quality(c.divs, 2, 2, 0.4f);
    EXPECT_EQ(AvoidanceSampler::Takes(p), c.taken);
    float out[3] = {5, 5, 5};
    EXPECT_EQ(AvoidanceSampler::Sample(*q, pos, 1.f, 3.f, vel, dvel, p, out), c.taken);
    if (!c.taken) {
      EXPECT_EQ(out[0], 5.f) << "nothing written";
    }
  }
}

}  // namespace
}  // namespace engine
