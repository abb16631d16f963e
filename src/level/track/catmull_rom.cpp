/*
 * Samples a smooth curve by working out each segment from four neighbouring control points. Sample
 * steps through the segments, and Evaluate turns four points and a fraction u into a position by
 * nested linear blends.
 */
#include "level/track/catmull_rom.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace track {

namespace {

// Knot spacing for alpha 0.5 (centripetal).
float Knot(const glm::vec3& a, const glm::vec3& b) {
  // The lower limit keeps coincident points from getting equal knots, whose difference Evaluate
  // divides by.
  return std::max(std::sqrt(glm::length(b - a)), 1e-3f);
}

glm::vec3 Evaluate(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                   const glm::vec3& p3, float u) {
  const float t0 = 0;
  const float t1 = t0 + Knot(p0, p1);
  const float t2 = t1 + Knot(p1, p2);
  const float t3 = t2 + Knot(p2, p3);
  // Maps u to the knots of the middle segment: u = 0 gives exactly p1, and u = 1 would give p2.
  const float t = t1 + (t2 - t1) * u;
  const glm::vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
  const glm::vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
  const glm::vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
  const glm::vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
  const glm::vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
  return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

}  // namespace

std::vector<CatmullRom::Point> CatmullRom::Sample(const std::vector<glm::vec3>& points, bool closed,
                                                  int per_segment) {
  std::vector<Point> out;
  const int n = static_cast<int>(points.size());
  if (n < 2) return out;
  // Open ends continue straight, so the road leaves its first and last points head on.
  auto at = [&](int i) -> glm::vec3 {
    // The second modulo handles negative indices: with n = 4, index -1 becomes 3.
    if (closed) return points[static_cast<std::size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.f * points[0] - points[1];
    if (i >= n)
      return 2.f * points[static_cast<std::size_t>(n - 1)] -
             points[static_cast<std::size_t>(n - 2)];
    return points[static_cast<std::size_t>(i)];
  };
  const int segments = closed ? n : n - 1;
  out.reserve(static_cast<std::size_t>(segments * per_segment + 1));
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < per_segment; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(per_segment);
      out.push_back({Evaluate(at(s - 1), at(s), at(s + 1), at(s + 2), u), s, u});
    }
  // Segments stop short of u = 1 because the next one starts there; an open curve has no next one,
  // so its end is added here.
  if (!closed) out.push_back({points.back(), n - 1, 0.f});
  return out;
}

}  // namespace track
