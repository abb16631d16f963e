#pragma once
// Engine-internal: Bullet's tree broadphase, counting every change to its trees (proxies added,
// removed or moved, and the step's pair pass, which also rebalances), so a cache of what the
// trees held can tell in one compare whether it still stands.
//
// It can also park static proxies: take them out of the stage lists, where Bullet would otherwise
// need every one of them touched each step to keep them in the dynamic set. A parked proxy stays
// in its tree as it was; before Bullet moves or removes one, it goes back to the current stage
// list, just where a per-step touch would have left it.
//
// Moving a proxy is Bullet's own box update, step for step, except that the search for the
// proxies its new box meets walks each tree with a plain node stack: the same nodes in the same
// order (second child first), so the same pairs are added in the same order, at half the cost.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics_detail {

class TrackedBroadphase : public btDbvtBroadphase {
 public:
  unsigned long long Changes() const { return changes_; }
  // Bumped when proxies come or go (and so when Bullet's object list may have been reordered).
  unsigned long long ProxyChanges() const { return proxy_changes_; }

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
  // Adds a pair for every leaf of `tree` whose box meets `leaf`'s (Bullet's tree-against-leaf
  // walk).
  void CollideLeaf(const btDbvt& tree, const btDbvtNode* leaf);

  std::vector<const btDbvtNode*> stack_;  // scratch of CollideLeaf

  unsigned long long changes_ = 0;
  unsigned long long proxy_changes_ = 0;
  int parked_ = 0;
  bool unparked_ = false;
};

}  // namespace engine::physics_detail
