/*
 * Looks for an axis that separates a box from one triangle by more than the reach, and sends the
 * triangles left over to a closest-points query, with Bullet's own pass behind it. ReachOf and
 * ReachAt gather what depends only on the box and the two poses, so that a mesh pass can build it
 * once and test many triangles with Apart. The static flag tested_ tells processCollision that its
 * caller has already made that test.
 */
#include "platform/physics/step_box_triangle.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/step_box_triangle_distance.h"

namespace engine::physics_detail {

void StepBoxTriangleAlgorithm::Register(btCollisionDispatcher& dispatcher,
                                        btDefaultCollisionConfiguration& config,
                                        CreateFunc& create) {
  // Only the box-first order is registered, the one order processCollision handles itself.
  if (!create.Adopt(
          config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)))
    return;
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &create);
}

void StepBoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1,
                                                const btDispatcherInfo& info,
                                                btManifoldResult* result) {
  const btCollisionShape* a = body0->getCollisionShape();
  const btCollisionShape* b = body1->getCollisionShape();
  btPersistentManifold* manifold = const_cast<btPersistentManifold*>(getManifold());
  // Bullet's search reports a point only nearer than the manifold's threshold, measured past
  // both margins; the point it finds is never nearer than the shapes themselves are.
  if (a->getShapeType() != BOX_SHAPE_PROXYTYPE || b->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE ||
      !manifold || result->getPersistentManifold() != manifold) {
    // Swapped bodies land here too, since the casts below rely on body0 being the box. The
    // manifold must be the one the result fills, as its threshold decides which points count.
    btConvexConvexAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  // Returning without a refresh is enough here: the manifold is shared with the mesh's other
  // triangles, and the mesh pass refreshes it once after the last of them.
  if (!tested_ && OutOfReach(body0, body1, *manifold, *result)) return;
  // Bullet's pass for this pair (its manifold shared, no extra nudged searches) comes down to one
  // closest-points query, where neither shape carries polyhedral features (the mesh's triangle
  // callback builds each triangle afresh, without them).
  const auto& box = *static_cast<const btBoxShape*>(a);
  const auto& triangle = *static_cast<const btTriangleShape*>(b);
  if (!box.getConvexPolyhedron()) {
    // This is the sum ReachOf makes, but without the slack, and the query takes it squared: 0.04 +
    // 0.04 + 0.02 + 0 is 0.1, passed as 0.01.
    btScalar max_distance = box.getMargin() + triangle.getMargin() +
                            manifold->getContactBreakingThreshold() +
                            result->m_closestPointDistanceThreshold;
    max_distance *= max_distance;
    if (StepBoxTriangleDistance::ClosestPoints(box, body0->getWorldTransform(), triangle,
                                               body1->getWorldTransform(), max_distance, *result))
      return;
  }
  btConvexConvexAlgorithm::processCollision(body0, body1, info, result);
}

StepBoxTriangleAlgorithm::Reach StepBoxTriangleAlgorithm::ReachOf(
    const btBoxShape& box, const btTransform& box_pose, const btTransform& triangle_pose,
    btScalar triangle_margin, const btPersistentManifold& manifold, btScalar closest_threshold) {
  return ReachAt(box, box_pose, triangle_pose,
                 box.getMargin() + triangle_margin + manifold.getContactBreakingThreshold() +
                     closest_threshold + kReachSlack);
}

StepBoxTriangleAlgorithm::Reach StepBoxTriangleAlgorithm::ReachAt(const btBoxShape& box,
                                                                  const btTransform& box_pose,
                                                                  const btTransform& triangle_pose,
                                                                  btScalar reach) {
  Reach r;
  r.to_box = box_pose.inverseTimes(triangle_pose);
  r.half = box.getHalfExtentsWithoutMargin();
  r.reach = reach;
  r.centre = r.to_box.invXform(btVector3(0, 0, 0));
  // The rows of a rotation are the target frame's axes seen from the source frame, so row k is the
  // box's axis k in the triangles' frame, where OffPlane needs it.
  for (int k = 0; k < 3; ++k) r.axes[k] = r.to_box.getBasis()[k];
  return r;
}

bool StepBoxTriangleAlgorithm::OutOfReach(const btCollisionObjectWrapper* box,
                                          const btCollisionObjectWrapper* triangle,
                                          const btPersistentManifold& manifold,
                                          const btManifoldResult& result) {
  const auto& b = *static_cast<const btTriangleShape*>(triangle->getCollisionShape());
  return Apart(ReachOf(*static_cast<const btBoxShape*>(box->getCollisionShape()),
                       box->getWorldTransform(), triangle->getWorldTransform(), b.getMargin(),
                       manifold, result.m_closestPointDistanceThreshold),
               b.m_vertices1);
}

bool StepBoxTriangleAlgorithm::Apart(const btBoxShape& box, const btTransform& box_pose,
                                     const btTriangleShape& triangle,
                                     const btTransform& triangle_pose, btScalar reach) {
  return Apart(ReachAt(box, box_pose, triangle_pose, reach), triangle.m_vertices1);
}

// Works in the box's frame, with the cheapest axes first. True is proof of a gap wider than the
// reach; false only means that no axis tried showed one.
bool StepBoxTriangleAlgorithm::Apart(const Reach& at, const btVector3* triangle) {
  const btTransform& to_box = at.to_box;
  const btScalar reach = at.reach;
  const btVector3 p[3] = {to_box(triangle[0]), to_box(triangle[1]), to_box(triangle[2])};
  const btVector3& half = at.half;
  for (int k = 0; k < 3; ++k) {
    const btScalar lo = std::min({p[0][k], p[1][k], p[2][k]});
    const btScalar hi = std::max({p[0][k], p[1][k], p[2][k]});
    // With a half side of 1 and a reach of 0.2, a triangle spanning 1.3 to 2 on this axis is 0.3
    // clear, so it is apart.
    if (lo - half[k] > reach || -half[k] - hi > reach) return true;
  }
  btVector3 normal = (p[1] - p[0]).cross(p[2] - p[0]);
  const btScalar length = normal.length();
  // A triangle with almost no area has no usable normal, so it counts as in reach and goes on to
  // the search. Written this way round, the test catches NaN as well.
  if (!(length > btScalar(1e-6))) return false;
  normal /= length;
  const btScalar radius = half.x() * std::fabs(normal.x()) + half.y() * std::fabs(normal.y()) +
                          half.z() * std::fabs(normal.z());
  // Any vertex would do, as all three lie at the same distance along the normal.
  if (std::fabs(normal.dot(p[0])) - radius > reach) return true;
  // The crosses of the box's axes with the triangle's edges (a box edge passing a triangle edge).
  for (int j = 0; j < 3; ++j) {
    const btVector3 edge = p[(j + 1) % 3] - p[j];
    for (int k = 0; k < 3; ++k) {
      btVector3 axis(0, 0, 0);  // unit_k x edge
      axis[(k + 1) % 3] = -edge[(k + 2) % 3];
      axis[(k + 2) % 3] = edge[(k + 1) % 3];
      const btScalar length2 = axis.length2();
      // An edge nearly parallel to the box's axis leaves a cross too short to give a direction, so
      // it is passed over.
      if (!(length2 > btScalar(1e-8))) continue;
      const btScalar a = axis.dot(p[0]), b = axis.dot(p[1]), c = axis.dot(p[2]);
      const btScalar lo = std::min({a, b, c}), hi = std::max({a, b, c});
      const btScalar box_radius = half.x() * std::fabs(axis.x()) + half.y() * std::fabs(axis.y()) +
                                  half.z() * std::fabs(axis.z());
      const btScalar gap = std::max(lo - box_radius, -box_radius - hi);
      // The axis isn't normalised, so the gap is scaled by its length; comparing squares avoids a
      // root. With gap 3, length2 4 and reach 1, 9 > 4 holds, a true gap of 1.5. The sign is
      // checked first because an overlap of -3 would square to 9 too.
      if (gap > 0 && gap * gap > reach * reach * length2) return true;
    }
  }
  return false;
}

}  // namespace engine::physics_detail
