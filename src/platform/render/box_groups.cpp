#include "platform/render/box_groups.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Members per group.
constexpr std::size_t kGroup = 16;
constexpr unsigned kAllPlanes = 0x3F;

// Finite and far from overflowing when the centres are taken.
bool Finite(const Bounds& b) {
  constexpr float kFar = 1e30f;
  for (const float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z})
    if (!(std::fabs(v) <= kFar)) return false;
  return true;
}

float Extent(const Bounds& b) {
  const glm::vec3 s = b.max - b.min;
  return std::max({s.x, s.y, s.z});
}

// Spreads the low 10 bits of v to every third bit.
std::uint32_t Spread(std::uint32_t v) {
  v &= 0x3FF;
  v = (v | (v << 16)) & 0x030000FF;
  v = (v | (v << 8)) & 0x0300F00F;
  v = (v | (v << 4)) & 0x030C30C3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}

Bounds Union(const Bounds& a, const Bounds& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

std::vector<std::uint32_t> BoxGroups::Build(std::vector<Member> members) {
  members_.clear();
  reach_ = 0;
  std::vector<std::uint32_t> left_out;

  // A box many times the typical size would make its group's box useless for culling.
  std::vector<float> extents;
  for (const Member& m : members)
    if (Finite(m.box)) extents.push_back(Extent(m.box));
  float limit = 0;
  if (!extents.empty()) {
    auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), mid, extents.end());
    limit = *mid > 0 ? 16 * *mid : INFINITY;
  }
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (Member& m : members) {
    if (!Finite(m.box) || Extent(m.box) > limit) {
      left_out.push_back(m.slot);
      continue;
    }
    lo = glm::min(lo, m.box.center());
    hi = glm::max(hi, m.box.center());
    members_.push_back(m);
  }
  std::sort(left_out.begin(), left_out.end());
  if (members_.empty()) return left_out;

  // Neighbours next to each other: Morton order of the centres on one scale for all axes (a
  // flat track keeps its few height steps together).
  const glm::vec3 span = hi - lo;
  const float scale = std::max({span.x, span.y, span.z});
  const double to_cell = scale > 0 ? 1023.0 / scale : 0.0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;  // code, index
  keys.reserve(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const glm::vec3 c = members_[i].box.center() - lo;
    const auto cell = [&](float v) { return static_cast<std::uint32_t>(v * to_cell); };
    keys.emplace_back(Spread(cell(c.x)) | Spread(cell(c.y)) << 1 | Spread(cell(c.z)) << 2,
                      static_cast<std::uint32_t>(i));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Member> ordered;
  ordered.reserve(members_.size());
  for (const auto& key : keys) ordered.push_back(members_[key.second]);
  members_ = std::move(ordered);
  for (const Member& m : members_)
    for (const float v :
         {m.box.min.x, m.box.min.y, m.box.min.z, m.box.max.x, m.box.max.y, m.box.max.z})
      reach_ = std::max(reach_, static_cast<double>(std::fabs(v)));

  const std::size_t groups = (members_.size() + kGroup - 1) / kGroup;
  group_boxes_.Resize(groups);
  out_.resize(groups);
  cut_.resize(groups);
  layers_.assign(groups, 0);
  member_boxes_.Reset(groups * kGroup);
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t first = g * kGroup, end = std::min(first + kGroup, members_.size());
    Bounds box = members_[first].box;
    for (std::size_t k = first; k < end; ++k) {
      const Member& m = members_[k];
      box = Union(box, m.box);
      member_boxes_.Put(k, m.box);
      layers_[g] |= m.layer >= 0 && m.layer < 32 ? 1ull << m.layer : 1ull << 32;
    }
    group_boxes_.Put(g, box);
  }
  return left_out;
}

void BoxGroups::Mark(const Camera::Culling& culling, unsigned plain_layers, std::uint64_t* seen) {
  if (members_.empty()) return;
  // With every product and partial sum of the plane test finite, the sums keep the order of the
  // corners; a plane that could overflow or is not a number gets the test member by member.
  for (const glm::vec4& p : culling.frustum.planes()) {
    const double bound =
        (std::fabs(double{p.x}) + std::fabs(double{p.y}) + std::fabs(double{p.z})) * reach_ +
        std::fabs(double{p.w});
    if (!(bound <= 1e37)) {
      for (std::size_t g = 0; g < out_.size(); ++g)
        MarkGroup(g, kAllPlanes, culling, plain_layers, seen);
      return;
    }
  }
  const std::size_t groups = out_.size();
  std::uint32_t* out = out_.data();
  std::uint32_t* cut = cut_.data();
  std::fill(out, out + groups, 0u);
  std::fill(cut, cut + groups, 0u);
  unsigned bit = 1;
  for (const glm::vec4& p : culling.frustum.planes()) {
    // Frustum::FarValue and NearValue, column by column.
    const BoxColumns& b = group_boxes_;
    const bool sx = p.x >= 0, sy = p.y >= 0, sz = p.z >= 0;
    const float* fx = (sx ? b.max_x : b.min_x).data();
    const float* fy = (sy ? b.max_y : b.min_y).data();
    const float* fz = (sz ? b.max_z : b.min_z).data();
    const float* nx = (sx ? b.min_x : b.max_x).data();
    const float* ny = (sy ? b.min_y : b.max_y).data();
    const float* nz = (sz ? b.min_z : b.max_z).data();
    const float px = p.x, py = p.y, pz = p.z, pw = p.w;
    for (std::size_t g = 0; g < groups; ++g) {
      out[g] |= px * fx[g] + py * fy[g] + pz * fz[g] + pw < 0 ? 1u : 0u;
      cut[g] |= px * nx[g] + py * ny[g] + pz * nz[g] + pw < 0 ? bit : 0u;
    }
    bit <<= 1;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    if (out[g]) continue;  // wholly behind a plane: so is every member
    // The planes the group lies wholly in front of, every member does too.
    MarkGroup(g, cut[g], culling, plain_layers, seen);
  }
}

void BoxGroups::MarkGroup(std::size_t g, unsigned planes, const Camera::Culling& culling,
                          unsigned plain_layers, std::uint64_t* seen) const {
  const std::size_t first = g * kGroup, count = std::min(kGroup, members_.size() - first);
  const Member* m = members_.data() + first;
  // Wholly in the frustum, every member on a layer seen whatever the box.
  if (planes == 0 && (layers_[g] & ~std::uint64_t{plain_layers}) == 0) {
    for (std::size_t k = 0; k < count; ++k) seen[m[k].slot >> 6] |= 1ull << (m[k].slot & 63);
    return;
  }
  std::uint32_t in[kGroup];
  std::fill(in, in + kGroup, 1u);
  const auto& ps = culling.frustum.planes();
  for (unsigned left = planes; left; left &= left - 1) {
    // Frustum::FarValue for the members side by side.
    const glm::vec4& p = ps[static_cast<std::size_t>(std::countr_zero(left))];
    const BoxColumns& b = member_boxes_;
    const float* xs = (p.x >= 0 ? b.max_x : b.min_x).data() + first;
    const float* ys = (p.y >= 0 ? b.max_y : b.min_y).data() + first;
    const float* zs = (p.z >= 0 ? b.max_z : b.min_z).data() + first;
    const float px = p.x, py = p.y, pz = p.z, pw = p.w;
    for (std::size_t k = 0; k < kGroup; ++k)
      in[k] &= !(px * xs[k] + py * ys[k] + pz * zs[k] + pw < 0) ? 1u : 0u;
  }
  for (std::size_t k = 0; k < count; ++k)
    if (in[k] && (IsPlain(plain_layers, m[k].layer) || culling.SeesInFrustum(m[k].box, m[k].layer)))
      seen[m[k].slot >> 6] |= 1ull << (m[k].slot & 63);
}

}  // namespace engine
