/*
 * Measures the sphere's centre against the box in the box's own frame, to skip Bullet's distance
 * search for pairs this shows to be apart. Register puts one create function in the dispatcher;
 * processCollision then sorts out the two bodies, sums the reach and asks Apart.
 */
#include "platform/physics/step_box_sphere.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

void StepBoxSphereAlgorithm::Register(btCollisionDispatcher& dispatcher,
                                      btDefaultCollisionConfiguration& config, CreateFunc& create) {
  btCollisionAlgorithmCreateFunc* own =
      config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
  if (!create.Adopt(own)) return;
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &create);
  // The reverse order is taken over only when the configuration serves it with the same create
  // function, the one just adopted.
  if (config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE) == own)
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}
void StepBoxSphereAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& info,
                                              btManifoldResult* result) {
  // Once its first pass made the manifold, the algorithm owns it (see CreateFunc).
  auto* manifold = const_cast<btPersistentManifold*>(getManifold());
  const bool box_first = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* box = box_first ? body0 : body1;
  const btCollisionObjectWrapper* sphere = box_first ? body1 : body0;
  if (manifold && box->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
      sphere->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const auto& b = *static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto& s = *static_cast<const btSphereShape*>(sphere->getCollisionShape());
    // A Bullet sphere's margin is its whole radius, so margins of 0.04 and 0.5 with a threshold of
    // 0.02 give 0.56 before the slack.
    const btScalar reach = b.getMargin() + s.getMargin() + manifold->getContactBreakingThreshold() +
                           result->m_closestPointDistanceThreshold + kReachSlack;
    if (Apart(b, box->getWorldTransform(), sphere->getWorldTransform().getOrigin(), reach)) {
      // The refresh works on the result's manifold, so that is set first; without the refresh a
      // parted pair would keep stale contacts.
      result->setPersistentManifold(manifold);
      result->refreshContactPoints();
      return;
    }
  }
  btConvexConvexAlgorithm::processCollision(body0, body1, info, result);
}

bool StepBoxSphereAlgorithm::Apart(const btBoxShape& box, const btTransform& box_pose,
                                   const btVector3& centre, btScalar reach) {
  const btVector3 p = box_pose.invXform(centre);
  const btVector3& half = box.getHalfExtentsWithoutMargin();
  btScalar gap2 = 0;
  for (int k = 0; k < 3; ++k) {
    // Half sides (1, 0.5, 2) and p (4, 0.2, -6) give 3, 0 and 4, so gap2 is 25.
    const btScalar out = std::max(std::fabs(p[k]) - half[k], btScalar(0));
    gap2 += out * out;
  }
  // Squaring would lose a negative reach's sign, so such a reach never counts as apart.
  return reach > 0 && gap2 > reach * reach;
}

}  // namespace engine::physics_detail
