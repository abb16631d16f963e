#pragma once
// Engine-internal: Bullet's convex-against-mesh algorithm for a box (a car body) against a still
// mesh of ours (StepMeshShape), with the mesh's triangles found in its leaf grid instead of by
// walking its tree. Everything else is Bullet's own pass, in its order: the same box in the mesh's
// frame, the same triangles in the same order, each handed to Bullet's own triangle callback on
// the same manifold, so every contact comes out the same. A triangle that callback would drop at
// once (its box apart from the body's) or whose pair algorithm would (out of reach, see
// StepBoxTriangleAlgorithm::OutOfReach) is passed over before the callback's work.
//
// Any other pair, mesh or query goes to Bullet's own code.

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/step_box_triangle.h"

namespace engine::physics_detail {

class StepBoxMeshAlgorithm : public btConvexConcaveCollisionAlgorithm {
 public:
  using btConvexConcaveCollisionAlgorithm::btConvexConcaveCollisionAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;

  // Whether this pass, for a box whose world box is [box_min, box_max] at `box_pose` (a car body)
  // against a served mesh lying in the world frame, would find no triangle in reach; then, with
  // its manifold empty, the pass changes nothing at all. False for any other case.
  bool NothingInReach(const btBoxShape& box, const btTransform& box_pose, const btVector3& box_min,
                      const btVector3& box_max, const btCollisionObjectWrapper* mesh_wrap) const;

  // Puts this algorithm where the configuration gives Bullet's to a box against a mesh, when the
  // box-triangle pairs go to StepBoxTriangleAlgorithm through `box_triangle` (already registered).
  static void Register(btCollisionDispatcher& dispatcher, btDefaultCollisionConfiguration& config,
                       const StepBoxTriangleAlgorithm::CreateFunc& box_triangle);
};

}  // namespace engine::physics_detail
