/*
 * Remembers the inputs of a corner search so that a later corridor can be compared with them: Take
 * copies position, target and polygons, and Matches is true only while the generation and all of
 * these are identical.
 */
#include "platform/nav/detail/corner_source.h"

#include <algorithm>
#include <cstring>

namespace engine::detail {

bool CornerSource::Matches(std::uint64_t generation, const dtPathCorridor& corridor) const {
  if (generation_ == 0 || generation != generation_) return false;
  // Bit for bit: a -0 or a NaN is a different input to the corner search.
  if (std::memcmp(pos_, corridor.getPos(), sizeof pos_) != 0 ||
      std::memcmp(target_, corridor.getTarget(), sizeof target_) != 0)
    return false;
  const int n = corridor.getPathCount();
  // The sizes must agree first, since std::equal reads as many refs from the corridor as path_
  // holds.
  return static_cast<std::size_t>(n) == path_.size() &&
         std::equal(path_.begin(), path_.end(), corridor.getPath());
}

void CornerSource::Take(std::uint64_t generation, const dtPathCorridor& corridor) {
  generation_ = generation;
  std::memcpy(pos_, corridor.getPos(), sizeof pos_);
  std::memcpy(target_, corridor.getTarget(), sizeof target_);
  const dtPolyRef* path = corridor.getPath();
  path_.assign(path, path + corridor.getPathCount());
}

}  // namespace engine::detail
