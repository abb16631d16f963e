#pragma once
// Engine-internal: a body's compound shape, whose children can be moved all together in one
// pass. A car shifts its centre of mass every step (it follows the car's yaw rate), and the
// body's children then move the other way; Bullet's own way works out each child's box for its
// tree and then all of them again for the compound's box. Here each child's box is worked out
// once and serves both, so the tree and the compound's box come out exactly as Bullet's give.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class StepCompoundShape : public btCompoundShape {
 public:
  using btCompoundShape::btCompoundShape;

  // Moves every child by -offset (in the compound's frame): what updateChildTransform on each
  // child, and then recalculateLocalAabb, do.
  void ShiftChildren(const btVector3& offset);
};

}  // namespace engine::physics_detail
