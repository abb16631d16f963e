#include "platform/physics/tracked_broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// The stage of a parked proxy: in no list. Bullet never sees it (see Unpark).
constexpr int kParkedStage = -1;

bool StillOrIndexed(const void* client) {
  const auto* o = static_cast<const btCollisionObject*>(client);
  if (!o) return false;
  const int flags = o->getCollisionFlags();
  return o->getUserIndex2() == TrackedBroadphase::kRayIndexed ||
         (flags & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
             btCollisionObject::CF_STATIC_OBJECT;
}

void ListRemove(btDbvtProxy* p, btDbvtProxy*& list) {
  if (p->links[0])
    p->links[0]->links[1] = p->links[1];
  else
    list = p->links[1];
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
  p->links[0] = p->links[1] = nullptr;
}

void ListAppend(btDbvtProxy* p, btDbvtProxy*& list) {
  p->links[0] = nullptr;
  p->links[1] = list;
  if (list) list->links[0] = p;
  list = p;
}

}  // namespace

bool TrackedBroadphase::Park(btBroadphaseProxy* proxy) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (!p || !p->leaf || p->stage < 0 || p->stage == STAGECOUNT) return false;
  // Only a box its leaf already holds: a touch would change nothing in the tree.
  if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) return false;
  ListRemove(p, m_stageRoots[p->stage]);
  p->stage = kParkedStage;
  ++parked_;
  ++park_changes_;
  return true;
}

bool TrackedBroadphase::Parked(const btBroadphaseProxy* proxy) {
  return proxy && static_cast<const btDbvtProxy*>(proxy)->stage == kParkedStage;
}

bool TrackedBroadphase::TakeUnparked() {
  const bool was = unparked_;
  unparked_ = false;
  return was;
}

void TrackedBroadphase::Unpark(btBroadphaseProxy* proxy) {
  if (!Parked(proxy)) return;
  auto* p = static_cast<btDbvtProxy*>(proxy);
  p->stage = m_stageCurrent;
  ListAppend(p, m_stageRoots[m_stageCurrent]);
  --parked_;
  ++park_changes_;
  unparked_ = true;
}

btBroadphaseProxy* TrackedBroadphase::createProxy(const btVector3& aabb_min,
                                                  const btVector3& aabb_max, int shape_type,
                                                  void* user, int group, int mask,
                                                  btDispatcher* dispatcher) {
  ++changes_;
  ++proxy_changes_;
  if (StillOrIndexed(user)) ++static_proxy_changes_;
  return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                       dispatcher);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++changes_;
  ++proxy_changes_;
  if (StillOrIndexed(proxy->m_clientObject)) ++static_proxy_changes_;
  Unpark(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher* /*dispatcher*/) {
  ++changes_;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object && object->getUserIndex2() == kRayIndexed &&
      (aabb_min != proxy->m_aabbMin || aabb_max != proxy->m_aabbMax))
    ++indexed_box_changes_;
  Unpark(proxy);
  auto* p = static_cast<btDbvtProxy*>(proxy);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabb_min, aabb_max);
  bool collide = false;
  if (p->stage == STAGECOUNT) {  // fixed set to dynamic set
    m_sets[1].remove(p->leaf);
    p->leaf = m_sets[0].insert(aabb, p);
    collide = true;
  } else {
    ++m_updates_call;
    if (Intersect(p->leaf->volume, aabb)) {  // moving
      const btVector3 delta = aabb_min - p->m_aabbMin;
      btVector3 velocity(((p->m_aabbMax - p->m_aabbMin) / 2) * m_prediction);
      if (delta[0] < 0) velocity[0] = -velocity[0];
      if (delta[1] < 0) velocity[1] = -velocity[1];
      if (delta[2] < 0) velocity[2] = -velocity[2];
      if (m_sets[0].update(p->leaf, aabb, velocity, gDbvtMargin)) {
        ++m_updates_done;
        collide = true;
      }
    } else {  // teleporting
      m_sets[0].update(p->leaf, aabb);
      ++m_updates_done;
      collide = true;
    }
  }
  ListRemove(p, m_stageRoots[p->stage]);
  p->m_aabbMin = aabb_min;
  p->m_aabbMax = aabb_max;
  p->stage = m_stageCurrent;
  ListAppend(p, m_stageRoots[m_stageCurrent]);
  if (collide) {
    m_needcleanup = true;
    if (!m_deferedcollide && !CollideByGrid(p->leaf)) {
      CollideLeaf(m_sets[1], p->leaf);
      CollideLeaf(m_sets[0], p->leaf);
    }
  }
}

void TrackedBroadphase::CollideLeaf(const btDbvt& tree, const btDbvtNode* leaf) {
  if (!tree.m_root || !leaf) return;
  stack_.clear();
  stack_.push_back(tree.m_root);
  const btDbvtVolume& box = leaf->volume;
  while (!stack_.empty()) {
    const btDbvtNode* n = stack_.back();
    stack_.pop_back();
    if (n == leaf || !Intersect(n->volume, box)) continue;
    if (n->isinternal()) {
      stack_.push_back(n->childs[0]);
      stack_.push_back(n->childs[1]);
    } else {
      m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(n->data),
                                      static_cast<btDbvtProxy*>(leaf->data));
      ++m_newpairs;
    }
  }
}

void TrackedBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  ++changes_;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void TrackedBroadphase::resetPool(btDispatcher* dispatcher) {
  ++changes_;
  btDbvtBroadphase::resetPool(dispatcher);
}

namespace {

// Lists longer than this are walked in the tree instead.
constexpr int kMaxListed = 48;
// A leaf over more cells than this is tested by every search.
constexpr int kMaxCellsPerLeaf = 64;
constexpr int kMaxCells = 1 << 16;

// The grid column or row of coordinate `a`, clamped to the grid.
int CellOf(float a, float origin, float cell, int count) {
  const float f = std::floor((a - origin) / cell);
  if (!(f >= 0.f)) return 0;
  if (f >= float(count - 1)) return count - 1;
  return int(f);
}

bool Finite(const btDbvtVolume& v) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(v.Mins()[i]) || !std::isfinite(v.Maxs()[i])) return false;
  return true;
}

}  // namespace

void TrackedBroadphase::BuildGrid() {
  grid_park_changes_ = park_changes_;
  grid_leaves_.clear();
  stack_.clear();
  if (m_sets[0].m_root) stack_.push_back(m_sets[0].m_root);
  while (!stack_.empty()) {
    const btDbvtNode* n = stack_.back();
    stack_.pop_back();
    if (n->isinternal()) {
      stack_.push_back(n->childs[0]);
      stack_.push_back(n->childs[1]);
    } else if (Parked(static_cast<btBroadphaseProxy*>(n->data))) {
      grid_leaves_.push_back(n);
    }
  }
  grid_seen_.assign(grid_leaves_.size(), 0);
  grid_stamp_ = 0;
  grid_big_.clear();
  grid_nx_ = grid_nz_ = 1;
  grid_start_.assign(2, 0);
  grid_items_.clear();
  // A box that is not finite has no cells: every search tests it.
  float x0 = 0.f, x1 = 0.f, z0 = 0.f, z1 = 0.f;
  bool any = false;
  for (int i = 0; i < int(grid_leaves_.size()); ++i) {
    const btDbvtNode* n = grid_leaves_[i];
    if (!Finite(n->volume)) {
      grid_big_.push_back(i);
      continue;
    }
    if (!any) {
      x0 = x1 = float(n->volume.Mins().x());
      z0 = z1 = float(n->volume.Mins().z());
      any = true;
    }
    x0 = std::min(x0, float(n->volume.Mins().x()));
    x1 = std::max(x1, float(n->volume.Maxs().x()));
    z0 = std::min(z0, float(n->volume.Mins().z()));
    z1 = std::max(z1, float(n->volume.Maxs().z()));
  }
  if (!any) return;
  // About as many cells as leaves, square ones.
  const float area = std::max((x1 - x0) * (z1 - z0), 1.f);
  grid_cell_ = std::max(std::sqrt(area / float(grid_leaves_.size())), 1.f);
  if (!std::isfinite(grid_cell_) || !std::isfinite(x1 - x0) || !std::isfinite(z1 - z0)) {
    for (int i = 0; i < int(grid_leaves_.size()); ++i)
      if (Finite(grid_leaves_[i]->volume)) grid_big_.push_back(i);
    return;
  }
  grid_nx_ = int(std::clamp((x1 - x0) / grid_cell_, 0.f, 1023.f)) + 1;
  grid_nz_ = int(std::clamp((z1 - z0) / grid_cell_, 0.f, float(kMaxCells / grid_nx_ - 1))) + 1;
  grid_cell_ = std::max((x1 - x0) / float(grid_nx_), (z1 - z0) / float(grid_nz_)) * 1.0001f + 1e-3f;
  grid_x0_ = x0;
  grid_z0_ = z0;
  auto range = [&](const btDbvtVolume& v, int& ix0, int& ix1, int& iz0, int& iz1) {
    ix0 = CellOf(v.Mins().x(), grid_x0_, grid_cell_, grid_nx_);
    ix1 = CellOf(v.Maxs().x(), grid_x0_, grid_cell_, grid_nx_);
    iz0 = CellOf(v.Mins().z(), grid_z0_, grid_cell_, grid_nz_);
    iz1 = CellOf(v.Maxs().z(), grid_z0_, grid_cell_, grid_nz_);
  };
  grid_start_.assign(size_t(grid_nx_) * grid_nz_ + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < int(grid_leaves_.size()); ++i) {
      if (!Finite(grid_leaves_[i]->volume)) continue;  // listed as big already
      int ix0, ix1, iz0, iz1;
      range(grid_leaves_[i]->volume, ix0, ix1, iz0, iz1);
      if ((ix1 - ix0 + 1) * (iz1 - iz0 + 1) > kMaxCellsPerLeaf) {
        if (pass == 0) grid_big_.push_back(i);
        continue;
      }
      for (int z = iz0; z <= iz1; ++z)
        for (int x = ix0; x <= ix1; ++x) {
          const int c = z * grid_nx_ + x;
          if (pass == 0)
            ++grid_start_[c + 1];
          else
            grid_items_[grid_start_[c]++] = i;
        }
    }
    if (pass == 0) {
      for (size_t c = 1; c < grid_start_.size(); ++c) grid_start_[c] += grid_start_[c - 1];
      grid_items_.assign(grid_start_.back(), 0);
    } else {  // the fill moved each start to the next cell's; move them back
      for (size_t c = grid_start_.size() - 1; c > 0; --c) grid_start_[c] = grid_start_[c - 1];
      grid_start_[0] = 0;
    }
  }
}

bool TrackedBroadphase::Meet(const btDbvtNode* n, const btDbvtNode* leaf) {
  if (n == leaf || !Intersect(n->volume, leaf->volume)) return true;
  ++met_;
  auto* a = static_cast<btBroadphaseProxy*>(n->data);
  auto* b = static_cast<btBroadphaseProxy*>(leaf->data);
  if (m_paircache->findPair(a, b)) return true;
  if (++missing_ > 1) return false;
  missing_a_ = a;
  missing_b_ = b;
  return true;
}

bool TrackedBroadphase::CollideByGrid(const btDbvtNode* leaf) {
  if (!leaf || !Finite(leaf->volume)) return false;
  if (grid_park_changes_ != park_changes_) BuildGrid();
  met_ = 0;
  missing_ = 0;
  // The leaves not parked: the fixed set's, and the dynamic set's on the stage lists.
  int listed = 0;
  for (int stage = 0; stage <= STAGECOUNT; ++stage)
    for (const btDbvtProxy* p = m_stageRoots[stage]; p; p = p->links[1])
      if (++listed > kMaxListed || !Meet(p->leaf, leaf)) return false;
  // The parked ones, each once.
  if (!grid_leaves_.empty()) {
    if (++grid_stamp_ == 0) {
      std::fill(grid_seen_.begin(), grid_seen_.end(), 0u);
      grid_stamp_ = 1;
    }
    for (int i : grid_big_) {
      grid_seen_[i] = grid_stamp_;
      if (!Meet(grid_leaves_[i], leaf)) return false;
    }
    const btDbvtVolume& v = leaf->volume;
    const int ix0 = CellOf(v.Mins().x(), grid_x0_, grid_cell_, grid_nx_);
    const int ix1 = CellOf(v.Maxs().x(), grid_x0_, grid_cell_, grid_nx_);
    const int iz0 = CellOf(v.Mins().z(), grid_z0_, grid_cell_, grid_nz_);
    const int iz1 = CellOf(v.Maxs().z(), grid_z0_, grid_cell_, grid_nz_);
    for (int z = iz0; z <= iz1; ++z)
      for (int x = ix0; x <= ix1; ++x) {
        const int c = z * grid_nx_ + x;
        for (int k = grid_start_[c]; k < grid_start_[c + 1]; ++k) {
          const int i = grid_items_[k];
          if (grid_seen_[i] == grid_stamp_) continue;
          grid_seen_[i] = grid_stamp_;
          if (!Meet(grid_leaves_[i], leaf)) return false;
        }
      }
  }
  // Every leaf the walk would reach counts as a pair found; at most one of them is new.
  m_newpairs += met_;
  if (missing_ == 1) m_paircache->addOverlappingPair(missing_a_, missing_b_);
  return true;
}

}  // namespace engine::physics_detail
