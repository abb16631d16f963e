#include "platform/render/box_groups.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Members per leaf and children per inner node.
constexpr std::uint32_t kFan = 8;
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
  nodes_.clear();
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

  const auto n = static_cast<std::uint32_t>(members_.size());
  for (std::uint32_t i = 0; i < n; i += kFan) {
    Node leaf{members_[i].box, i, std::min(kFan, n - i), true};
    for (std::uint32_t j = i + 1; j < i + leaf.count; ++j)
      leaf.box = Union(leaf.box, members_[j].box);
    nodes_.push_back(leaf);
  }
  // Levels above, until one node holds the rest.
  std::uint32_t level = 0, count = static_cast<std::uint32_t>(nodes_.size());
  while (count > 1) {
    for (std::uint32_t i = 0; i < count; i += kFan) {
      Node node{nodes_[level + i].box, level + i, std::min(kFan, count - i), false};
      for (std::uint32_t j = 1; j < node.count; ++j)
        node.box = Union(node.box, nodes_[level + i + j].box);
      nodes_.push_back(node);
    }
    level += count;
    count = static_cast<std::uint32_t>(nodes_.size()) - level;
  }
  return left_out;
}

void BoxGroups::Mark(const Camera::Culling& culling, std::uint64_t* seen) const {
  if (nodes_.empty()) return;
  // With every product and partial sum of the plane test finite, the sums keep the order of the
  // corners; a plane that could overflow or is not a number gets the test member by member.
  for (const glm::vec4& p : culling.frustum.planes()) {
    const double bound =
        (std::fabs(double{p.x}) + std::fabs(double{p.y}) + std::fabs(double{p.z})) * reach_ +
        std::fabs(double{p.w});
    if (!(bound <= 1e37)) {
      MarkMembers(0, static_cast<std::uint32_t>(members_.size()), kAllPlanes, culling, seen);
      return;
    }
  }
  Visit(nodes_.back(), kAllPlanes, culling, seen);
}

void BoxGroups::Visit(const Node& node, unsigned planes, const Camera::Culling& culling,
                      std::uint64_t* seen) const {
  const auto& p = culling.frustum.planes();
  for (unsigned left = planes; left; left &= left - 1) {
    const int i = __builtin_ctz(left);
    // Wholly behind: so is every member. Wholly in front: so is every member, skip the plane.
    if (Frustum::FarValue(p[i], node.box) < 0) return;
    if (!(Frustum::NearValue(p[i], node.box) < 0)) planes &= ~(1u << i);
  }
  if (node.leaf) {
    MarkMembers(node.first, node.count, planes, culling, seen);
    return;
  }
  for (std::uint32_t c = node.first; c < node.first + node.count; ++c)
    Visit(nodes_[c], planes, culling, seen);
}

void BoxGroups::MarkMembers(std::uint32_t first, std::uint32_t count, unsigned planes,
                            const Camera::Culling& culling, std::uint64_t* seen) const {
  const auto& p = culling.frustum.planes();
  for (std::uint32_t k = first; k < first + count; ++k) {
    const Member& m = members_[k];
    std::uint64_t& word = seen[m.slot >> 6];
    const std::uint64_t bit = 1ull << (m.slot & 63);
    if (word & bit) continue;
    bool in = true;
    for (unsigned left = planes; in && left; left &= left - 1)
      in = !(Frustum::FarValue(p[__builtin_ctz(left)], m.box) < 0);
    if (in && culling.SeesInFrustum(m.box, m.layer)) word |= bit;
  }
}

}  // namespace engine
