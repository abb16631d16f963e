#pragma once
// Engine-internal: Bullet's dynamics world, with the per-step walks over every collision object
// narrowed to the objects that can matter.
//
// Box refresh: Bullet sets every object's broadphase box again each step; a static collider's
// box only changes when we move it (and every such move sets its box at once). So once a static's
// box is set from its present pose, the step leaves it parked (see TrackedBroadphase) instead of
// working the box out again and touching it in the broadphase: the trees, the pairs found and
// their order stay exactly what Bullet's own refresh gives. While nothing was added, removed or
// unparked, a step walks only the objects that move.
//
// Islands and kinematic state: Bullet's island pass writes an island tag, companion id and hit
// fraction into every object, and saves the motion of every kinematic body, walking the whole
// object list twice or thrice a step. A static collider (not a body, flags set once before it is
// added) ends the first pass with the values every later pass writes again, and nothing else
// writes them; so after one full walk with a given object list, a step walks only the live
// objects (bodies, and colliders that move with one), in object order, doing for each exactly
// what Bullet does: the same union-find indices, the same island ids and activation states.
//
// Kinematic boxes: a traffic car's box is set by the sync that moves it, and the step's refresh
// would work out the same box again only to leave it as it is (see TrackedBroadphase::Retouch).
// So a box set from a kinematic body's present pose and shape since the last pair pass is not
// worked out again by the step.
//
// Predictive contacts: Bullet works out every body's next pose a second time (the motion
// prediction already did) only to see whether a convex body moves far enough for a swept test.
// A body that cannot take that test (a compound, like all of ours, or one without a swept
// threshold) keeps only the hit fraction that pass resets; so while no body can, the step does
// just that.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, TrackedBroadphase* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config);

  // Marks a static object whose box must be worked out again (moved, or given a new proxy).
  static void ClearSteady(btCollisionObject* o);

  void updateAabbs() override;
  // Bullet's box update of one object (hiding the base's, which is not virtual), remembering a
  // kinematic body's box for the step's refresh.
  void updateSingleAabb(btCollisionObject* o);

  // An object of the list the island pass has to look at, with its place in Bullet's list.
  struct Live {
    btCollisionObject* object;
    int index;
    btRigidBody* body;  // null for a plain collision object
  };
  // The live objects, in object order; true when the list was rebuilt since the last call
  // (then the island pass walks every object once, as Bullet does).
  const std::vector<Live>& LiveObjects();
  bool TakeRebuilt();

 protected:
  void saveKinematicState(btScalar time_step) override;
  void createPredictiveContacts(btScalar time_step) override;

 private:
  // Static colliders of the scene; not kinematic bodies, which Bullet flags static too (mass 0).
  static bool FixedInPlace(const btCollisionObject& o);
  void WalkAll();
  // Whether the object's box was set from its present pose and shape in this pair pass.
  bool BoxStillSet(const btCollisionObject& o) const;

  TrackedBroadphase& broadphase_;
  std::vector<btCollisionObject*> moving_;  // in Bullet's object order
  unsigned long long proxy_changes_ = ~0ull;
  bool walk_all_ = true;

  struct SetBox {
    const btCollisionObject* object;
    int revision;  // the object's pose and shape revision when its box was set
  };
  std::vector<SetBox> set_boxes_;  // kinematic bodies' boxes set in pass set_boxes_pass_
  unsigned long long set_boxes_pass_ = ~0ull;

  std::vector<Live> live_;
  unsigned long long live_changes_ = ~0ull;
  int live_size_ = -1;
  bool live_rebuilt_ = true;
};

}  // namespace engine::physics_detail
