#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {
namespace {

// The stage of a parked proxy: in no list. Bullet never sees it (see Unpark).
constexpr int kParkedStage = -1;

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
  unparked_ = true;
}

btBroadphaseProxy* TrackedBroadphase::createProxy(const btVector3& aabb_min,
                                                  const btVector3& aabb_max, int shape_type,
                                                  void* user, int group, int mask,
                                                  btDispatcher* dispatcher) {
  ++changes_;
  ++proxy_changes_;
  return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                       dispatcher);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++changes_;
  ++proxy_changes_;
  Unpark(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher* /*dispatcher*/) {
  ++changes_;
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
    if (!m_deferedcollide) {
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

}  // namespace engine::physics_detail
