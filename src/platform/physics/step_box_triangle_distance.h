#pragma once
// Engine-internal: Bullet's closest-points query (its GJK pair detector with the Voronoi simplex
// solver) for the one pair the car bodies run it on most: a box against a triangle of the track.
// Bullet reaches the shapes' support points through its general shape switch and the solver
// through calls into the library; this is the same search with both written out for the two
// shapes, every float worked out by the same operations in the same order, so it reports the same
// point, normal and distance to the last bit.
//
// When the cores of the shapes overlap or nearly touch, Bullet turns to its penetration solver;
// this query leaves that case (rare: a body sunk into the road) to Bullet's own, reporting
// nothing.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btDiscreteCollisionDetectorInterface.h>

namespace engine::physics_detail {

class StepBoxTriangleDistance {
 public:
  // Bullet's query for the box at `box_pose` and the triangle at `triangle_pose` (its
  // getClosestPoints with `max_distance_squared` as the input's), reporting to `out` as it
  // would. False, with nothing reported, where Bullet would run its penetration solver: then
  // Bullet's own query must run instead.
  static bool ClosestPoints(const btBoxShape& box, const btTransform& box_pose,
                            const btTriangleShape& triangle, const btTransform& triangle_pose,
                            btScalar max_distance_squared,
                            btDiscreteCollisionDetectorInterface::Result& out);
};

}  // namespace engine::physics_detail
