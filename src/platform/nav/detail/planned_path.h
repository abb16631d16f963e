#pragma once
// Engine-internal: an agent's last path search and what it found. A search is a function of its
// two polygons, two points, area mask and navmesh alone: a car placed back on the surface on the
// same point as the step before (held against the edge of the surface) plans the same path.

#include <cstdint>
#include <vector>

#include <DetourNavMeshQuery.h>

namespace engine::detail {

class PlannedPath {
 public:
  struct Query {
    std::uint64_t generation = 0;  // 0: no search kept (navmesh generations start at 1)
    int area_mask = 0;
    dtPolyRef start_ref = 0, end_ref = 0;
    float start[3] = {0.f, 0.f, 0.f}, end[3] = {0.f, 0.f, 0.f};
  };

  // The kept search is `q`, to the bit.
  bool Matches(const Query& q) const;
  // Keeps a search of `q` that answered `status` with `count` polygons (and, when it found any,
  // the point the corridor heads for).
  void Take(const Query& q, dtStatus status, const dtPolyRef* polys, int count,
            const float* target);

  dtStatus status() const { return status_; }
  int count() const { return static_cast<int>(polys_.size()); }
  const dtPolyRef* polys() const { return polys_.data(); }
  const float* target() const { return target_; }

 private:
  Query query_;
  dtStatus status_ = 0;
  std::vector<dtPolyRef> polys_;
  float target_[3] = {0.f, 0.f, 0.f};
};

}  // namespace engine::detail
