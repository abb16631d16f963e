#pragma once
// Engine-internal: a box against a trigger box (a checkpoint gate, a zone along the track). A
// trigger only needs to know whether something is in it, yet Bullet's box-box test clips the two
// boxes into a full set of contact points each step, and the cars sit in some trigger almost all
// the time. Here the pair's manifold holds one point while the boxes (with their margins) overlap
// and none once they are apart, told by the same separating axes Bullet's test tries; the
// contacts pass reads nothing else of a trigger's points. A trigger is left the moment the boxes
// part (Bullet's kept points could hold it a step longer).
//
// Pairs where both sides respond to contacts go to Bullet's own code.

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class StepTriggerBoxAlgorithm : public btBoxBoxCollisionAlgorithm {
 public:
  using btBoxBoxCollisionAlgorithm::btBoxBoxCollisionAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;

  // Puts this algorithm where the configuration gives Bullet's to two boxes.
  static void Register(btCollisionDispatcher& dispatcher, btDefaultCollisionConfiguration& config);

  // Whether two boxes, their half extents `half_a` and `half_b` (margins included) at `a` and
  // `b`, overlap; if so, `depth` is the least overlap across the axes tried.
  static bool Overlap(const btVector3& half_a, const btTransform& a, const btVector3& half_b,
                      const btTransform& b, btScalar& depth);
};

}  // namespace engine::physics_detail
