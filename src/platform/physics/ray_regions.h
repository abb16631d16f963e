#pragma once
// Engine-internal: short rays walked through a few cached regions of the broadphase instead of
// its whole trees. A region holds the leaves whose boxes meet it, in the order the trees' own ray
// walk visits them; a ray inside a region tests those leaves' boxes exactly as the walk does, so
// it reaches the same candidates in the same order. The cars' rays (wheels, obstacle feelers)
// come in bunches around each car, so one region serves a car's rays for a step. Regions are
// dropped as soon as the broadphase changes.

#include <array>
#include <vector>

#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {

class RayRegions {
 public:
  explicit RayRegions(TrackedBroadphase& broadphase) : broadphase_(broadphase) {}

  // As broadphase.rayTest(from, to, callback) with no box around the ray.
  void RayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback);

 private:
  struct Region {
    btDbvtVolume box;
    std::vector<const btDbvtNode*> leaves;
  };
  Region* Find(const btVector3& lo, const btVector3& hi);
  void Fill(Region& region, const btVector3& lo, const btVector3& hi);

  TrackedBroadphase& broadphase_;
  std::array<Region, 16> regions_;
  // The broadphase's change count the first `count_` regions were filled at; `next_` takes turns
  // once all are in use.
  unsigned long long changes_ = ~0ull;
  std::size_t count_ = 0, next_ = 0;
  std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine::physics_detail
