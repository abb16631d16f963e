#pragma once
// Engine-internal: Bullet's convex pair algorithm for a box against a sphere (a car body, or a
// traffic car, through a pickup's sphere), with the pairs plainly out of reach passed over. The
// pair reaches this test whenever the two boxes around the shapes meet, so a car driving past a
// pickup runs Bullet's distance search every step it is near, and most of those steps the sphere
// is well clear of the body itself. Bullet reports a point only nearer than the manifold's
// threshold, and the point its search finds is never nearer than the shapes are; so when the
// sphere's centre lies farther from the box (without their margins) than both margins, the
// threshold and a wide slack, the search would add nothing, and only the manifold's refresh that
// ends Bullet's pass is done. Every other pair goes through Bullet's own code.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/step_pooled_create.h"

namespace engine::physics_detail {

class StepBoxSphereAlgorithm : public btConvexConvexAlgorithm {
 public:
  using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;

  // Makes this algorithm for a pair making its own manifold (the case it knows).
  using CreateFunc = ConvexStandInCreate<StepBoxSphereAlgorithm, false>;

  // Puts this algorithm where the configuration gives Bullet's convex algorithm to a box and a
  // sphere (either way round); `create` must outlive the dispatcher's use of it.
  static void Register(btCollisionDispatcher& dispatcher, btDefaultCollisionConfiguration& config,
                       CreateFunc& create);

  // Whether a sphere's centre (in the world) lies farther than `reach` from the box without its
  // margin at `box_pose`.
  static bool Apart(const btBoxShape& box, const btTransform& box_pose, const btVector3& centre,
                    btScalar reach);
};

}  // namespace engine::physics_detail
