// The ray triangle tests' edge checks, three edges at once, against the same checks one edge at a
// time: on points right on edges and corners, just outside, far out in a big scene and on broken
// triangles, the answers must agree every time (a hit kept or lost by rounding moves a race).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/physics/ray_shapes.h"

namespace engine::physics_detail {
namespace {

bool OneByOne(const btVector3* t, const btVector3& p, const btVector3& n, btScalar tolerance) {
  return !((t[1] - t[0]).cross(p - t[0]).dot(n) < tolerance) &&
         !((t[2] - t[1]).cross(p - t[1]).dot(n) < tolerance) &&
         !((t[0] - t[2]).cross(p - t[2]).dot(n) < tolerance);
}

bool OneByOneAround(const btVector3* t, const btVector3& p, const btVector3& n,
                    btScalar tolerance) {
  const btVector3 v0p = t[0] - p, v1p = t[1] - p, v2p = t[2] - p;
  return btScalar(v0p.cross(v1p).dot(n)) >= tolerance &&
         btScalar(v1p.cross(v2p).dot(n)) >= tolerance &&
         btScalar(v2p.cross(v0p).dot(n)) >= tolerance;
}

struct Case {
  btVector3 t[3];
  btVector3 p;
};

// Triangles of a road at `offset`, each with points on its corners, along its edges, at its
// centre and nudged just past each edge.
void AddTriangles(std::vector<Case>& cases, const btVector3& offset, float size, unsigned seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (int k = 0; k < 200; ++k) {
    Case c;
    for (btVector3& v : c.t)
      v = offset + btVector3(size * next(), 0.3f * size * (next() - 0.5f), size * next());
    if (k % 2) std::swap(c.t[1], c.t[2]);  // both windings
    for (int i = 0; i < 3; ++i) {
      const btVector3& a = c.t[i];
      const btVector3& b = c.t[(i + 1) % 3];
      c.p = a;
      cases.push_back(c);
      for (float along : {0.5f, next(), 1.f / 3.f}) {
        c.p = a + (b - a) * along;
        cases.push_back(c);
        c.p.setInterpolate3(a, b, along);
        cases.push_back(c);
        const btVector3 out = (b - a).cross(btVector3(0, 1, 0)) * 1e-6f;
        c.p = a + (b - a) * along + out;
        cases.push_back(c);
        c.p = a + (b - a) * along - out;
        cases.push_back(c);
      }
    }
    c.p = (c.t[0] + c.t[1] + c.t[2]) / 3.f;
    cases.push_back(c);
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  AddTriangles(cases, btVector3(-5, 0, -5), 10.f, 3);
  AddTriangles(cases, btVector3(1800, 40, -2300), 3.f, 5);  // far out: big rounding
  AddTriangles(cases, btVector3(0, 0, 0), 1e-3f, 9);        // tiny
  // Broken ones: corners on one line, all in one point, a corner not a number.
  const btVector3 a(0, 0, 0), b(1, 0, 1), far(2, 0, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{{a, b, far}, b}, Case{{a, b, far}, btVector3(0.5f, 0, 0.5f)},
                        Case{{a, a, a}, a}, Case{{a, b, btVector3(nan, 0, 0)}, b},
                        Case{{a, b, btVector3(0, 0, 1)}, btVector3(nan, nan, nan)}})
    cases.push_back(c);
  return cases;
}

TEST(RayEdgesTest, ThreeEdgesAtOnceAnswerAsOneByOne) {
  int inside = 0, outside = 0;
  for (const Case& c : Cases()) {
    const btVector3 n = (c.t[1] - c.t[0]).cross(c.t[2] - c.t[0]);
    for (const btVector3& normal : {n, -n}) {  // either side up
      // The tolerances the two tests use, none, one past every rounding, and each edge's own
      // value with its neighbours (an edge worked out one rounding off flips one of those).
      std::vector<btScalar> tolerances = {-btScalar(1e-7) * n.length2(),
                                          btScalar(-0.0001) * n.length2(), 0, -1e30f};
      for (int i = 0; i < 3; ++i) {
        const btVector3 &a = c.t[i], &b = c.t[(i + 1) % 3];
        for (btScalar edge :
             {(b - a).cross(c.p - a).dot(normal), (a - c.p).cross(b - c.p).dot(normal)})
          tolerances.insert(tolerances.end(),
                            {edge, std::nextafter(edge, -1e30f), std::nextafter(edge, 1e30f)});
      }
      for (btScalar tolerance : tolerances) {
        const bool ours = OneByOne(c.t, c.p, normal, tolerance);
        ASSERT_EQ(WithinEdges(c.t, c.p, normal, tolerance), ours)
            << c.p.x() << " " << c.p.y() << " " << c.p.z() << " tolerance " << tolerance;
        const bool around = OneByOneAround(c.t, c.p, normal, tolerance);
        ASSERT_EQ(WithinEdgesAround(c.t, c.p, normal, tolerance), around)
            << c.p.x() << " " << c.p.y() << " " << c.p.z() << " tolerance " << tolerance;
        (ours ? inside : outside) += 1;
      }
    }
  }
  // The table reaches both answers often, and through both borders of the tolerance.
  EXPECT_GT(inside, 1000);
  EXPECT_GT(outside, 1000);
}

}  // namespace
}  // namespace engine::physics_detail
