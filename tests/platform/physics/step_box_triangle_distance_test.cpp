// Our box-triangle closest-points query against Bullet's own detector: wherever it answers, the
// point, normal and distance it reports must be Bullet's to the last bit; where Bullet would turn
// to its penetration solver it must leave the pair to Bullet.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "platform/physics/step_box_triangle_distance.h"

namespace engine::physics_detail {
namespace {

struct Reported : btDiscreteCollisionDetectorInterface::Result {
  int count = 0;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  btScalar depth = 0;
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3& n, const btVector3& p, btScalar d) override {
    ++count;
    normal = n;
    point = p;
    depth = d;
  }
};

bool SameBits(const Reported& a, const Reported& b) {
  return a.count == b.count && std::memcmp(a.normal.m_floats, b.normal.m_floats, 12) == 0 &&
         std::memcmp(a.point.m_floats, b.point.m_floats, 12) == 0 &&
         std::memcmp(&a.depth, &b.depth, sizeof a.depth) == 0;
}

// What Bullet's convex pair pass asks for: reach of both margins and the contact threshold.
constexpr btScalar kBreaking = 0.02f;

struct Outcome {
  bool answered;  // ours answered (else it left the pair to Bullet)
  Reported ours, bullets;
};

Outcome Query(const btBoxShape& box, const btTransform& box_pose, const btTriangleShape& triangle,
              const btTransform& triangle_pose) {
  btScalar reach = box.getMargin() + triangle.getMargin() + kBreaking;
  reach *= reach;
  Outcome o;
  o.answered =
      StepBoxTriangleDistance::ClosestPoints(box, box_pose, triangle, triangle_pose, reach, o.ours);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector detector(&box, &triangle, &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput input;
  input.m_maximumDistanceSquared = reach;
  input.m_transformA = box_pose;
  input.m_transformB = triangle_pose;
  detector.getClosestPoints(input, o.bullets, nullptr);
  return o;
}

TEST(StepBoxTriangleDistanceTest, ReportsBulletsPointOrLeavesThePenetrationCaseToBullet) {
  btBoxShape box(btVector3(0.9f, 0.45f, 2.1f));  // a car body, Bullet's default margin
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btTransform pose(btQuaternion(btVector3(0.2f, 1, 0.1f).normalized(), 0.7f),
                         btVector3(412.5f, 3.25f, -1187.f));
  const float bottom = -half.y();
  struct Case {
    const char* what;
    btVector3 a, b, c;  // in the box's frame
    bool answered;
    int points;
  };
  const Case cases[] = {
      {"resting on a wide road triangle",
       {-30, bottom - 0.01f, -30},
       {30, bottom - 0.01f, -30},
       {0, bottom - 0.01f, 30},
       true,
       1},
      {"just above the road, within reach",
       {-30, bottom + 0.015f, -30},
       {30, bottom + 0.015f, -30},
       {0, bottom + 0.015f, 30},
       true,
       1},
      {"above the road, out of reach",
       {-30, bottom - 0.2f, -30},
       {30, bottom - 0.2f, -30},
       {0, bottom - 0.2f, 30},
       true,
       0},
      {"a kerb edge across the box's side",
       {half.x() - 0.02f, bottom - 0.3f, -5},
       {half.x() - 0.02f, bottom + 0.1f, 5},
       {half.x() + 1.f, bottom + 0.1f, 0},
       true,
       1},
      {"a corner touching a steep wall",
       {half.x() + 0.01f, -3, half.z() + 0.01f},
       {half.x() + 0.01f, 3, half.z() + 0.01f},
       {half.x() + 3.f, 0, half.z() - 3.f},
       true,
       1},
      {"a sliver of no area at the side",
       {half.x() + 0.02f, 0, 0},
       {half.x() + 0.02f, 0, 0},
       {half.x() + 0.02f, 0, 0},
       true,
       1},
      {"the road through the body's middle", {-30, 0, -30}, {30, 0, -30}, {0, 0, 30}, false, 0},
  };
  for (const Case& k : cases) {
    const btTriangleShape triangle(pose * k.a, pose * k.b, pose * k.c);
    const Outcome o = Query(box, pose, triangle, btTransform::getIdentity());
    EXPECT_EQ(o.answered, k.answered) << k.what;
    if (!o.answered) {
      EXPECT_EQ(o.ours.count, 0) << k.what;
      continue;
    }
    EXPECT_EQ(o.bullets.count, k.points) << k.what;
    EXPECT_TRUE(SameBits(o.ours, o.bullets))
        << k.what << ": depth " << o.ours.depth << " against " << o.bullets.depth;
  }
}

TEST(StepBoxTriangleDistanceTest, MatchesBulletOverRandomPosesAndTriangles) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  auto vec = [&](float scale) { return btVector3(unit(rng), unit(rng), unit(rng)) * scale; };
  int answered = 0, pointed = 0;
  for (int i = 0; i < 20000; ++i) {
    btBoxShape box(btVector3(0.3f, 0.2f, 0.5f) + vec(1.f).absolute() * 2.f);
    if (i % 5 == 0) box.setMargin(0.f);
    const btTransform pose(btQuaternion(vec(1.f) + btVector3(0, 0, 1e-3f), unit(rng) * 3.f),
                           vec(800.f));
    // Triangles from small to road-sized, lying about a plane that just touches the box's
    // core, a little inside it or up to a little beyond reach.
    const float size = i % 3 == 0 ? 40.f : i % 3 == 1 ? 3.f : 0.3f;
    const btVector3 n = vec(1.f).normalized();  // in the box's frame
    const btVector3& h = box.getImplicitShapeDimensions();
    const float extent =
        h.x() * std::fabs(n.x()) + h.y() * std::fabs(n.y()) + h.z() * std::fabs(n.z());
    const btVector3 centre = n * (extent + 0.07f + 0.1f * unit(rng));
    auto corner = [&] {
      const btVector3 d = vec(size);
      return pose * (centre + d - n * n.dot(d) + n * (0.01f * unit(rng)));
    };
    btTriangleShape triangle(corner(), corner(), corner());
    // The track's meshes lie in the world frame; some other mesh might not.
    const btTransform frame =
        i % 7 == 0 ? btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(5, -2, 9))
                   : btTransform::getIdentity();
    const btTransform triangle_pose = frame;
    btTriangleShape local(frame.inverse() * triangle.m_vertices1[0],
                          frame.inverse() * triangle.m_vertices1[1],
                          frame.inverse() * triangle.m_vertices1[2]);
    local.setMargin(triangle.getMargin());
    const Outcome o = Query(box, pose, local, triangle_pose);
    if (!o.answered) {
      EXPECT_EQ(o.ours.count, 0) << "case " << i;
      continue;
    }
    ++answered;
    pointed += o.bullets.count;
    ASSERT_TRUE(SameBits(o.ours, o.bullets))
        << "case " << i << ": depth " << o.ours.depth << " against " << o.bullets.depth;
  }
  // The draw covers both the points Bullet reports and the pairs it passes over.
  EXPECT_GT(pointed, 1000);
  EXPECT_GT(answered - pointed, 1000);
}

}  // namespace
}  // namespace engine::physics_detail
