#pragma once
// Engine-internal: a compound body's children's world poses and boxes, kept from the last time
// they were worked out. A car body meets the track meshes, trigger gates and other cars around it
// in several pairs each step, and each pair works out the same child pose (the body's pose times
// the child's) and box again; here they are worked out once for as long as both poses are the
// same, to the bit.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class StepChildPoses {
 public:
  struct Pose {
    btTransform world;             // the body's pose times the child's
    btVector3 aabb_min, aabb_max;  // the child shape's box at that pose
  };

  // Child `index` of `compound` on a body at `body_pose`. Kept for box children (their sides
  // and margin checked too); any other is worked out each time into a scratch pose.
  static const Pose& Of(const btCollisionObject* body, const btTransform& body_pose,
                        const btCompoundShape& compound, int index);

 private:
  struct Entry {
    const btCollisionObject* body = nullptr;
    const btCollisionShape* child = nullptr;
    int index = -1;
    btTransform body_pose, child_pose;
    btVector3 half;  // a box child's sides without its margin
    btScalar margin = 0;
    Pose pose;
  };
};

}  // namespace engine::physics_detail
