#pragma once
// Engine-internal: Bullet's dynamics world, with the per-step box refresh narrowed to what can
// have moved. Bullet sets every object's broadphase box again each step; a static collider's box
// only changes when we move it (and every such move sets its box at once). So once a static's
// box is set from its present pose, the step leaves it parked (see TrackedBroadphase) instead of
// working the box out again and touching it in the broadphase: the trees, the pairs found and
// their order stay exactly what Bullet's own refresh gives. While nothing was added, removed or
// unparked, a step walks only the objects that move.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, TrackedBroadphase* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {}

  // Marks a static object whose box must be worked out again (moved, or given a new proxy).
  static void ClearSteady(btCollisionObject* o);

  void updateAabbs() override;

 private:
  // Static colliders of the scene; not kinematic bodies, which Bullet flags static too (mass 0).
  static bool FixedInPlace(const btCollisionObject& o);
  void WalkAll();

  TrackedBroadphase& broadphase_;
  std::vector<btCollisionObject*> moving_;  // in Bullet's object order
  unsigned long long proxy_changes_ = ~0ull;
  bool walk_all_ = true;
};

}  // namespace engine::physics_detail
