#pragma once
// Boxes that stay put (still renderers'), grouped with their neighbours; a group's box is the
// union of its members', so a view drops or takes a whole group with one test per plane. The
// answers are those of Camera::Culling::Sees box by box, bit for bit: a plane's value at a box's
// corner, summed in Frustum::Intersects's order, never falls when a coordinate moves the plane's
// way (rounding keeps the order of values), so no member's corner lies farther behind a plane than
// its group's. Views whose planes could overflow that sum are served member by member.

#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "platform/render/box_columns.h"
#include "platform/render/camera.h"

namespace engine {

class BoxGroups {
 public:
  struct Member {
    Bounds box;
    int layer;
    std::uint32_t slot;  // its bit in the caller's set
  };
  // Replaces the groups with `members` (any order). Boxes that would widen their group by much
  // (far larger than the rest, or not finite) are left out: their slots come back, ascending,
  // for the caller to test one by one.
  std::vector<std::uint32_t> Build(std::vector<Member> members);
  std::size_t size() const { return members_.size(); }

  // Sets bit `slot` of `seen` for each member `culling` sees; `plain_layers` is
  // PlainLayers(culling).
  void Mark(const Camera::Culling& culling, unsigned plain_layers, std::uint64_t* seen);

  // The layers Culling::SeesInFrustum passes whatever the box, a bit each.
  // Four layers' limits at a time (an ordered compare: a NaN limit is not plain, as with <=).
  static unsigned PlainLayers(const Camera::Culling& culling) {
    unsigned unlimited = 0;
    const __m128 zero = _mm_setzero_ps();
    for (unsigned l = 0; l < 32; l += 4) {
      const __m128 limits = _mm_loadu_ps(&culling.limits[l]);
      unlimited |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(limits, zero))) << l;
    }
    return culling.mask & unlimited;
  }
  static bool IsPlain(unsigned plain_layers, int layer) {
    return layer >= 0 && layer < 32 && ((plain_layers >> layer) & 1u);
  }

 private:
  void MarkGroup(std::size_t g, unsigned planes, const Camera::Culling& culling,
                 unsigned plain_layers, std::uint64_t* seen) const;

  std::vector<Member> members_;  // by place; group g holds kGroup of them from g * kGroup on
  // The members' boxes (padded to whole groups), for the plane test of a group's members side by
  // side.
  BoxColumns member_boxes_;
  // The groups' boxes, so each plane is tested against every group in one tight loop.
  BoxColumns group_boxes_;
  std::vector<std::uint64_t> layers_;     // per group: a bit per member layer, bit 32 for others
  std::vector<std::uint32_t> out_, cut_;  // per group in Mark: behind a plane; planes it straddles
  double reach_ = 0;                      // largest coordinate magnitude of any member
};

}  // namespace engine
