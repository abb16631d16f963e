#include "platform/nav/detail/planned_path.h"

#include <cstring>

#include "platform/core/same_bits.h"

namespace engine::detail {

bool PlannedPath::Matches(const Query& q) const {
  // Bit for bit: a -0 or a NaN is a different input to the search.
  return query_.generation != 0 && q.generation == query_.generation &&
         q.area_mask == query_.area_mask && q.start_ref == query_.start_ref &&
         q.end_ref == query_.end_ref && SameBits(q.start, query_.start) &&
         SameBits(q.end, query_.end);
}

void PlannedPath::Take(const Query& q, dtStatus status, const dtPolyRef* polys, int count,
                       const float* target) {
  query_ = q;
  status_ = status;
  polys_.assign(polys, polys + (count > 0 ? count : 0));
  if (count > 0) std::memcpy(target_, target, sizeof target_);
}

}  // namespace engine::detail
