#include "platform/physics/tracked_broadphase.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// The stage of a parked proxy: in no list. Bullet never sees it (see Unpark).
constexpr int kParkedStage = -1;

// The client pointer must be a btCollisionObject or null. Kinematic objects fail the test even
// when they also carry the static flag, since they move.
bool Still(const void* client) {
  const auto* o = static_cast<const btCollisionObject*>(client);
  if (!o) return false;
  const int flags = o->getCollisionFlags();
  return (flags & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
         btCollisionObject::CF_STATIC_OBJECT;
}

// links[0] leads to the previous proxy and links[1] to the next. A proxy without a previous one is
// the head, so the root itself must advance; passing the wrong root would cut another list short.
void ListRemove(btDbvtProxy* p, btDbvtProxy*& list) {
  if (p->links[0])
    p->links[0]->links[1] = p->links[1];
  else
    list = p->links[1];
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
  p->links[0] = p->links[1] = nullptr;
}

// Inserts at the head and overwrites both links, so the proxy must already be out of any other
// list.
void ListAppend(btDbvtProxy* p, btDbvtProxy*& list) {
  p->links[0] = nullptr;
  p->links[1] = list;
  if (list) list->links[0] = p;
  list = p;
}

}  // namespace

bool TrackedBroadphase::Park(btBroadphaseProxy* proxy) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  // A negative stage means already parked, and STAGECOUNT means the fixed set. Refusing the fixed
  // set matters to BuildGrid, which gathers parked leaves from the dynamic tree alone.
  if (!p || !p->leaf || p->stage < 0 || p->stage == STAGECOUNT) return false;
  // Only a box its leaf already holds: a touch would change nothing in the tree.
  if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) return false;
  // Must come before the stage is overwritten, because the old stage picks the root and
  // kParkedStage is no valid index.
  ListRemove(p, m_stageRoots[p->stage]);
  p->stage = kParkedStage;
  ++parked_;
  ++park_changes_;
  return true;
}

bool TrackedBroadphase::Parked(const btBroadphaseProxy* proxy) {
  return proxy && static_cast<const btDbvtProxy*>(proxy)->stage == kParkedStage;
}

// Reading clears the flag, so it serves a single reader. StepWorld::updateAabbs asks it first in
// its test, which clears it even when another reason already forces a full walk.
bool TrackedBroadphase::TakeUnparked() {
  const bool was = unparked_;
  unparked_ = false;
  return was;
}

// Gives the proxy a real stage again, which setAabb needs before it can use the stage as an index
// into m_stageRoots. For a proxy that is not parked this does nothing, so callers need not check.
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
  // The flags are read here once, so an object made static after its proxy was created is not
  // counted.
  if (Still(user)) ++still_made_;
  return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                       dispatcher);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++changes_;
  ++proxy_changes_;
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (object && object->getUserIndex2() == kRayIndexed) {
    // Clearing the mark as the object is listed keeps it from being listed twice for one stay in
    // the index.
    object->setUserIndex2(-1);
    touched_indexed_.push_back(object);
  }
  Unpark(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void TrackedBroadphase::Moved(btCollisionObject& object) {
  if (object.getUserIndex2() != kRayIndexed) return;
  object.setUserIndex2(-1);
  touched_indexed_.push_back(&object);
}

void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher* /*dispatcher*/) {
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (Retouch(proxy, object, aabb_min, aabb_max)) {
    ++m_updates_call;
    return;
  }
  ++changes_;
  if (object && (aabb_min != proxy->m_aabbMin || aabb_max != proxy->m_aabbMax)) Moved(*object);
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

bool TrackedBroadphase::AwakeKinematic(const btCollisionObject& object) {
  return (object.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) &&
         object.getActivationState() == DISABLE_DEACTIVATION &&
         object.getInternalType() == btCollisionObject::CO_RIGID_BODY;
}

// A kinematic body (a traffic car) touched again with the box it already has, in the same stage:
// the touch would change nothing but its place in the stage list, and that order only counts when
// the list goes to the fixed set, which never happens to a body touched every step, so it can be
// left out. The step's refresh after the sync no longer gets here (StepWorld::BoxStillSet passes
// it over); what is left is the full walk (StepWorld::WalkAll), which asks nothing, and a box
// worked out again from a pose set anew but unchanged.
bool TrackedBroadphase::Retouch(const btBroadphaseProxy* proxy, const btCollisionObject* object,
                                const btVector3& aabb_min, const btVector3& aabb_max) const {
  const auto* p = static_cast<const btDbvtProxy*>(proxy);
  if (!object || p->stage != m_stageCurrent || !p->leaf) return false;
  if (!AwakeKinematic(*object)) return false;
  return aabb_min == p->m_aabbMin && aabb_max == p->m_aabbMax;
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
  ++passes_;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void TrackedBroadphase::resetPool(btDispatcher* dispatcher) {
  ++changes_;
  ++passes_;
  btDbvtBroadphase::resetPool(dispatcher);
}

namespace {

// Lists longer than this are walked in the tree instead.
constexpr int kMaxListed = 48;
// A leaf over more cells than this is tested by every search.
constexpr int kMaxCellsPerLeaf = 64;
constexpr int kMaxCells = 1 << 16;

// Infinity and NaN both fail, since neither can be turned into a range of cells.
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
  // Stamp 0 means never seen; the first search raises the stamp to 1, so every leaf starts unseen.
  grid_seen_.assign(grid_leaves_.size(), 0);
  grid_stamp_ = 0;
  grid_big_.clear();
  // A box that is not finite has no cells: every search tests it.
  std::vector<XzGrid<int>::Box> boxes;
  // Maps a box's place to its leaf, as leaves that are not finite get no box. With leaves 0, 1 and
  // 2 where 1 is endless, ids is {0, 2} and box 1 stands for leaf 2.
  std::vector<int> ids;
  float area_x0 = 0.f, area_x1 = 0.f, area_z0 = 0.f, area_z1 = 0.f;
  for (int i = 0; i < int(grid_leaves_.size()); ++i) {
    const btDbvtVolume& v = grid_leaves_[i]->volume;
    if (!Finite(v)) {
      grid_big_.push_back(i);
      continue;
    }
    boxes.push_back(
        {float(v.Mins().x()), float(v.Mins().z()), float(v.Maxs().x()), float(v.Maxs().z())});
    ids.push_back(i);
    const XzGrid<int>::Box& b = boxes.back();
    area_x0 = boxes.size() == 1 ? b.x0 : std::min(area_x0, b.x0);
    area_z0 = boxes.size() == 1 ? b.z0 : std::min(area_z0, b.z0);
    area_x1 = boxes.size() == 1 ? b.x1 : std::max(area_x1, b.x1);
    area_z1 = boxes.size() == 1 ? b.z1 : std::max(area_z1, b.z1);
  }
  // About as many cells as leaves, square ones; a leaf over many cells is tested every search.
  const float area = std::max((area_x1 - area_x0) * (area_z1 - area_z0), 1.f);
  // For example, 100 leaves over 200 by 50 units give an area of 10000 and a cell side of 10, so
  // 20 by 5 cells. The floor of 1 keeps tightly packed leaves from making tiny cells.
  const float cell = boxes.empty() ? 1.f : std::max(std::sqrt(area / float(boxes.size())), 1.f);
  grid_.Build(
      boxes, cell, kMaxCells, kMaxCellsPerLeaf, [&ids](int k) { return ids[k]; },
      [this, &ids](int k) { grid_big_.push_back(ids[k]); });
}

bool TrackedBroadphase::Meet(const btDbvtNode* n, const btDbvtNode* leaf) {
  ++met_;
  auto* a = static_cast<btBroadphaseProxy*>(n->data);
  auto* b = static_cast<btBroadphaseProxy*>(leaf->data);
  if (m_paircache->findPair(a, b)) return true;
  // A pair the filter turns down is never added, by the walk either (a car's box over the road
  // meets several track pieces it makes no pair with): it does not count as missing.
  if (!m_paircache->needsBroadphaseCollision(a, b)) return true;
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
      if (++listed > kMaxListed || (Touches(p->leaf, leaf) && !Meet(p->leaf, leaf))) return false;
  // The parked ones, each once.
  if (!grid_leaves_.empty()) {
    if (++grid_stamp_ == 0) {
      std::fill(grid_seen_.begin(), grid_seen_.end(), 0u);
      grid_stamp_ = 1;
    }
    for (int i : grid_big_) {
      grid_seen_[i] = grid_stamp_;
      if (Touches(grid_leaves_[i], leaf) && !Meet(grid_leaves_[i], leaf)) return false;
    }
    const btDbvtVolume& v = leaf->volume;
    const XzGrid<int>::Cells cells = grid_.Empty()
                                         ? XzGrid<int>::Cells{0, -1, 0, -1}
                                         : grid_.Range({float(v.Mins().x()), float(v.Mins().z()),
                                                        float(v.Maxs().x()), float(v.Maxs().z())});
    // A row's cells lie one after another in the grid: one run per row, cell by cell (a leaf's
    // box, finite and not inside out, keeps x0 <= x1 in its cells; an empty grid's have no row).
    unsigned* const seen = grid_seen_.data();
    const unsigned stamp = grid_stamp_;
    const btDbvtNode* const* const leaves = grid_leaves_.data();
    for (int z = cells.z0; z <= cells.z1; ++z) {
      const int* const end = grid_.end(cells.x1, z);
      for (const int* at = grid_.begin(cells.x0, z); at != end; ++at) {
        const int i = *at;
        if (seen[i] == stamp) continue;
        seen[i] = stamp;
        if (Touches(leaves[i], leaf) && !Meet(leaves[i], leaf)) return false;
      }
    }
  }
  // Every leaf the walk would reach counts as a pair found; at most one of them is new.
  m_newpairs += met_;
  if (missing_ == 1) m_paircache->addOverlappingPair(missing_a_, missing_b_);
  return true;
}

}  // namespace engine::physics_detail
