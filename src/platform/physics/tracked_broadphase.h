#pragma once
// Engine-internal: Bullet's tree broadphase, counting every change to its trees (proxies added,
// removed or moved, and the step's pair pass, which also rebalances), so a cache of what the
// trees held can tell in one compare whether it still stands.
//
// It can also park static proxies: take them out of the stage lists, where Bullet would otherwise
// need every one of them touched each step to keep them in the dynamic set. A parked proxy stays
// in its tree as it was; before Bullet moves or removes one, it goes back to the current stage
// list, just where a per-step touch would have left it.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class TrackedBroadphase : public btDbvtBroadphase {
 public:
  // A collision object's second user index holding this is in the still-object ray index; a
  // change to its box counts in IndexedBoxChanges().
  static constexpr int kRayIndexed = 1;

  unsigned long long Changes() const { return changes_; }
  // Bumped when proxies come or go (and so when Bullet's object list may have been reordered).
  unsigned long long ProxyChanges() const { return proxy_changes_; }
  // Of those, the ones for still objects (static, not kinematic) and indexed ones.
  unsigned long long StaticProxyChanges() const { return static_proxy_changes_; }
  unsigned long long IndexedBoxChanges() const { return indexed_box_changes_; }

  // Parks a proxy of the dynamic set; false (and nothing done) for one that cannot be.
  bool Park(btBroadphaseProxy* proxy);
  static bool Parked(const btBroadphaseProxy* proxy);
  int ParkedCount() const { return parked_; }
  // True once a parked proxy went back since the last call.
  bool TakeUnparked();

  btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max,
                                 int shape_type, void* user, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void resetPool(btDispatcher* dispatcher) override;

 private:
  void Unpark(btBroadphaseProxy* proxy);

  unsigned long long changes_ = 0;
  unsigned long long proxy_changes_ = 0;
  unsigned long long static_proxy_changes_ = 0;
  unsigned long long indexed_box_changes_ = 0;
  int parked_ = 0;
  bool unparked_ = false;
};

}  // namespace engine::physics_detail
