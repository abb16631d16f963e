#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {

btBroadphaseProxy* TrackedBroadphase::createProxy(const btVector3& aabb_min,
                                                  const btVector3& aabb_max, int shape_type,
                                                  void* user, int group, int mask,
                                                  btDispatcher* dispatcher) {
  ++changes_;
  return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                       dispatcher);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++changes_;
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                const btVector3& aabb_max, btDispatcher* dispatcher) {
  ++changes_;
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
