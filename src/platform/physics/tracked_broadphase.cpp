#include "platform/physics/tracked_broadphase.h"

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
                                const btVector3& aabb_max, btDispatcher* dispatcher) {
  ++changes_;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object && object->getUserIndex2() == kRayIndexed &&
      (aabb_min != proxy->m_aabbMin || aabb_max != proxy->m_aabbMax))
    ++indexed_box_changes_;
  Unpark(proxy);
  btDbvtBroadphase::setAabb(proxy, aabb_min, aabb_max, dispatcher);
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
