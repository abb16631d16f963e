#pragma once
// Engine-internal: what an agent's corners were worked out from. The corners of a corridor are
// a function of its position, its target and its polygons on one navmesh alone, so a corridor
// that comes back to the very same (a car held against the edge of the surface, placed on the
// same point step after step) has the corners it had.

#include <cstdint>
#include <vector>

#include <DetourPathCorridor.h>

namespace engine::detail {

class CornerSource {
 public:
  // The corridor on the navmesh of `generation` is the one last taken, to the bit.
  bool Matches(std::uint64_t generation, const dtPathCorridor& corridor) const;
  void Take(std::uint64_t generation, const dtPathCorridor& corridor);
  void Clear() { generation_ = 0; }

 private:
  std::uint64_t generation_ = 0;  // 0: nothing taken (navmesh generations start at 1)
  float pos_[3] = {0.f, 0.f, 0.f};
  float target_[3] = {0.f, 0.f, 0.f};
  std::vector<dtPolyRef> path_;
};

}  // namespace engine::detail
