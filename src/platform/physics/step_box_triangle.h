#pragma once
// Engine-internal: Bullet's convex pair algorithm for a box against one triangle of a mesh (a car
// body over the track), with the triangles plainly out of reach passed over. A mesh hands every
// triangle whose box meets the body's box to this pair test, and most lie well clear of the body
// itself (its box grows as the body turns); Bullet still runs its distance search on each and
// drops the point it finds, as farther than the contact threshold. A gap along one of the box's
// axes, the triangle's normal or the cross of a box axis with a triangle edge bounds that distance
// from below, so a triangle farther than the threshold by a wide margin gets no point from Bullet
// either: leaving it out changes nothing. A triangle in reach goes to
// StepBoxTriangleDistance::ClosestPoints; Bullet's own code is left only for the penetration
// fallback and for every other pair.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/physics/step_pooled_create.h"

namespace engine::physics_detail {

class StepBoxTriangleAlgorithm : public btConvexConvexAlgorithm {
 public:
  using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;

  // Makes this algorithm for a pair sharing its mesh's manifold (the one case it knows).
  using CreateFunc = ConvexStandInCreate<StepBoxTriangleAlgorithm, true>;

  // Puts this algorithm where the configuration gives Bullet's convex algorithm to a box against
  // a triangle; `create` must outlive the dispatcher's use of it.
  static void Register(btCollisionDispatcher& dispatcher, btDefaultCollisionConfiguration& config,
                       CreateFunc& create);

  // While one of these lives, the pair passes run take their triangle as within reach without
  // testing it again: a mesh pass that made the same test just before hands the triangle on.
  class ReachTested {
   public:
    ReachTested() { tested_ = true; }
    ~ReachTested() { tested_ = false; }
    ReachTested(const ReachTested&) = delete;
    ReachTested& operator=(const ReachTested&) = delete;
  };

  // Whether a box-triangle pair on `manifold` (the one `result` is filling) lies out of the reach
  // of Bullet's search: the test this algorithm passes a triangle over by.
  static bool OutOfReach(const btCollisionObjectWrapper* box,
                         const btCollisionObjectWrapper* triangle,
                         const btPersistentManifold& manifold, const btManifoldResult& result);

  // What the test needs of a box and the frame of its triangles, the same for every triangle
  // of one mesh.
  struct Reach {
    btTransform to_box;  // the triangles' frame into the box's
    btVector3 half;      // the box's half sides without the margin
    btScalar reach;
    btVector3 centre;   // the box's centre in the triangles' frame
    btVector3 axes[3];  // and its axes
  };
  // For triangles of `triangle_margin` at `triangle_pose`, met on `manifold` by a result of
  // `closest_threshold` (its m_closestPointDistanceThreshold).
  static Reach ReachOf(const btBoxShape& box, const btTransform& box_pose,
                       const btTransform& triangle_pose, btScalar triangle_margin,
                       const btPersistentManifold& manifold, btScalar closest_threshold);
  // The same for a given reach.
  static Reach ReachAt(const btBoxShape& box, const btTransform& box_pose,
                       const btTransform& triangle_pose, btScalar reach);
  // The test OutOfReach makes, on a triangle's vertices in its frame.
  static bool Apart(const Reach& reach, const btVector3* triangle);
  // A first, cheaper part of it for a triangle whose plane is known (its unit normal and offset
  // in its frame): whether the box lies beyond the reach of that plane. A zero normal tells
  // nothing.
  static bool OffPlane(const Reach& at, const btVector3& normal, btScalar offset) {
    const btScalar radius = at.half.x() * std::fabs(normal.dot(at.axes[0])) +
                            at.half.y() * std::fabs(normal.dot(at.axes[1])) +
                            at.half.z() * std::fabs(normal.dot(at.axes[2]));
    return std::fabs(normal.dot(at.centre) - offset) - radius > at.reach;
  }

  // Whether the box (its shape without the margin, at `box_pose`) and the triangle (at
  // `triangle_pose`) lie farther apart than `reach` along one of the box's axes or the
  // triangle's normal.
  static bool Apart(const btBoxShape& box, const btTransform& box_pose,
                    const btTriangleShape& triangle, const btTransform& triangle_pose,
                    btScalar reach);

 private:
  static inline bool tested_ = false;
};

}  // namespace engine::physics_detail
