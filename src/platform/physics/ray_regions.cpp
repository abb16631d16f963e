#include "platform/physics/ray_regions.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine::physics_detail {
namespace {

// Around the start of the first ray of a bunch, at least this much and at least the ray's length:
// a car's wheel rays fit around any one of them, and its feelers (a fan from one point) too.
constexpr btScalar kMargin = 4.f;
// A ray must sit this far inside a region: its leaves' boxes meet the ray near its line only.
constexpr btScalar kInset = 0.25f;
// Longer rays walk the trees: a region around them would hold too much.
constexpr btScalar kLongestRay = 30.f;
// A short ray finding only regions with more leaves than this gathers a tight one of its own.
constexpr std::size_t kCrowded = 12;

}  // namespace

void RayRegions::RayTest(const btVector3& from, const btVector3& to,
                         btBroadphaseRayCallback& callback) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btVector3 extent = hi - lo;
  if (extent.x() > kLongestRay || extent.y() > kLongestRay || extent.z() > kLongestRay) {
    broadphase_.rayTest(from, to, callback);
    return;
  }
  Region* region = Find(lo, hi);
  const bool short_ray = extent.x() <= kMargin && extent.y() <= kMargin && extent.z() <= kMargin;
  if (!region || (short_ray && region->leaves.size() > kCrowded)) {
    // Slots fill in order within one state of the broadphase, then take turns.
    const std::size_t slot = count_ < regions_.size() ? count_++ : next_++ % regions_.size();
    region = &regions_[slot];
    // A cube around the ray's start, wide enough for any ray as long from about the same place.
    const btScalar half = std::max(kMargin, (to - from).length()) + 2 * kInset;
    const btVector3 reach(half, half, half);
    Fill(*region, from - reach, from + reach);
  }
  // The trees' walk tests each box with the ray's slab test, widened by no box of its own.
  for (const btDbvtNode* leaf : region->leaves) {
    const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
    btScalar tmin = 1.f;
    if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0.f,
                   callback.m_lambda_max))
      callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
}

RayRegions::Region* RayRegions::Find(const btVector3& lo, const btVector3& hi) {
  const btVector3 inset(kInset, kInset, kInset);
  const btDbvtVolume ray = btDbvtVolume::FromMM(lo - inset, hi + inset);
  if (changes_ != broadphase_.Changes()) {  // every region is out of date
    changes_ = broadphase_.Changes();
    count_ = next_ = 0;
    return nullptr;
  }
  // The one with the fewest leaves to test.
  Region* best = nullptr;
  for (std::size_t i = 0; i < count_; ++i) {
    Region& r = regions_[i];
    if (r.box.Contain(ray) && (!best || r.leaves.size() < best->leaves.size())) best = &r;
  }
  return best;
}

void RayRegions::Fill(Region& region, const btVector3& lo, const btVector3& hi) {
  region.box = btDbvtVolume::FromMM(lo, hi);
  region.leaves.clear();
  // The same order as the trees' ray walk: the dynamic set, then the fixed one, each depth
  // first with the second child taken before the first.
  for (const btDbvt& tree : broadphase_.m_sets) {
    if (!tree.m_root) continue;
    stack_.clear();
    stack_.push_back(tree.m_root);
    while (!stack_.empty()) {
      const btDbvtNode* node = stack_.back();
      stack_.pop_back();
      if (!Intersect(node->volume, region.box)) continue;
      if (node->isinternal()) {
        stack_.push_back(node->childs[0]);
        stack_.push_back(node->childs[1]);
      } else {
        region.leaves.push_back(node);
      }
    }
  }
}

}  // namespace engine::physics_detail
