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
// order (second child first), so the same pairs are added in the same order.
//
// Most such searches end up adding nothing: the moved proxy already has its pairs, and a pair
// Bullet finds again is left as it is. So the search first looks the leaves up in a grid of the
// parked ones (which never move while parked) plus the few others: the leaves met are exactly
// those the walk would reach, since every tree node holds its leaves' boxes. When at most one of
// them lacks a pair the filter would let in, the order they are met in changes nothing and the
// walk is skipped; else the walk runs as above.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/xz_grid.h"

namespace engine::physics_detail {

class TrackedBroadphase : public btDbvtBroadphase {
 public:
  // A collision object's second user index holding this is in the still-object ray index. When
  // such an object's box changes or its proxy goes, the mark is cleared at once and the object
  // is listed in TouchedIndexed() for the index to drop it.
  static constexpr int kRayIndexed = 1;

  unsigned long long Changes() const { return changes_; }
  // Bumped by every pair pass (which also moves on the stage a box update puts a proxy in).
  unsigned long long Passes() const { return passes_; }
  // Bumped when proxies come or go (and so when Bullet's object list may have been reordered).
  unsigned long long ProxyChanges() const { return proxy_changes_; }
  // Proxies made for still objects (static, not kinematic).
  unsigned long long StillProxiesMade() const { return still_made_; }
  // Indexed objects moved or gone since the index last took them (only the addresses of gone
  // ones may be compared).
  std::vector<const btCollisionObject*>& TouchedIndexed() { return touched_indexed_; }
  // An object's pose changed: an indexed one is listed as touched even where its box stays the
  // same (a still mesh turned in place).
  void Moved(btCollisionObject& object);

  // A kinematic body kept awake (a traffic car): its box only changes when we move it.
  static bool AwakeKinematic(const btCollisionObject& object);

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
  // True for a box update that may be skipped, changing nothing (see the definition).
  bool Retouch(const btBroadphaseProxy* proxy, const btCollisionObject* object,
               const btVector3& aabb_min, const btVector3& aabb_max) const;
  // Whether the search's leaf meets another leaf's box (the test the walk makes first).
  static bool Touches(const btDbvtNode* n, const btDbvtNode* leaf) {
    return n != leaf && Intersect(n->volume, leaf->volume);
  }
  // Adds a pair for every leaf of `tree` whose box meets `leaf`'s (Bullet's tree-against-leaf
  // walk).
  void CollideLeaf(const btDbvt& tree, const btDbvtNode* leaf);

  // The grid search: true when it did all the walk would have done.
  bool CollideByGrid(const btDbvtNode* leaf);
  void BuildGrid();
  // Counts one leaf the search's leaf touches; false once a second missing pair shows the walk
  // is needed.
  bool Meet(const btDbvtNode* n, const btDbvtNode* leaf);

  std::vector<const btDbvtNode*> stack_;  // scratch of CollideLeaf

  // Parked leaves (by index into grid_leaves_) by grid cell.
  std::vector<const btDbvtNode*> grid_leaves_;
  XzGrid<int> grid_;
  std::vector<int> grid_big_;  // leaves spanning many cells, or endless
  std::vector<unsigned> grid_seen_;
  unsigned grid_stamp_ = 0;
  unsigned long long park_changes_ = 0, grid_park_changes_ = ~0ull;
  // Scratch of one grid search.
  int met_ = 0;
  btBroadphaseProxy* missing_a_ = nullptr;
  btBroadphaseProxy* missing_b_ = nullptr;
  int missing_ = 0;

  unsigned long long changes_ = 0;
  unsigned long long passes_ = 0;
  unsigned long long proxy_changes_ = 0;
  unsigned long long still_made_ = 0;
  std::vector<const btCollisionObject*> touched_indexed_;
  int parked_ = 0;
  bool unparked_ = false;
};

}  // namespace engine::physics_detail
