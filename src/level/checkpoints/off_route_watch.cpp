#include "level/checkpoints/off_route_watch.h"

#include <algorithm>

#include <glm/geometric.hpp>

OffRouteWatch::Verdict OffRouteWatch::Judge(const glm::vec3& here, const glm::vec3& from,
                                            const glm::vec3& to) {
  // The nearest point of the stretch, across the ground: a car under a raised stretch is beside
  // it by nothing and below it by the height of the road above.
  glm::vec3 along = to - from, off = here - from;
  along.y = off.y = 0.f;
  const float length2 = glm::dot(along, along);
  const float u = length2 > 1e-4f ? std::clamp(glm::dot(off, along) / length2, 0.f, 1.f) : 0.f;
  const glm::vec3 nearest = from + (to - from) * u;
  glm::vec3 across = here - nearest;
  across.y = 0.f;
  // A stretch of no length (early in a race the waypoint reached last is taken to be the one
  // ahead) says where the route is, not which way it runs: the grid may lie well behind it.
  if (length2 >= kSamePoint * kSamePoint && glm::length(across) > kAstray) return Verdict::Astray;
  if (here.y < nearest.y - kFallenBelow) return Verdict::Fallen;
  return Verdict::OnRoute;
}

bool OffRouteWatch::Step(bool off, float dt, int resets) {
  if (resets != resets_) {
    resets_ = resets;
    off_for_ = 0.f;
  }
  if (!off) {
    off_for_ = 0.f;
    return false;
  }
  off_for_ += dt;
  if (off_for_ < kPutBackAfter) return false;
  off_for_ = 0.f;
  return true;
}
