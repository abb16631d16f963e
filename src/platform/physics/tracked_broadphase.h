#pragma once
// Engine-internal: Bullet's tree broadphase, counting every change to its trees (proxies added,
// removed or moved, and the step's pair pass, which also rebalances), so a cache of what the
// trees held can tell in one compare whether it still stands.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class TrackedBroadphase : public btDbvtBroadphase {
 public:
  unsigned long long Changes() const { return changes_; }

  btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max,
                                 int shape_type, void* user, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void resetPool(btDispatcher* dispatcher) override;

 private:
  unsigned long long changes_ = 0;
};

}  // namespace engine::physics_detail
