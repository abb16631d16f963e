/*
 * Moves the children's origins and refits the tree and local box in the same loop, leaving
 * rotations and the update revision alone.
 */
#include "platform/physics/step_compound_shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace engine::physics_detail {

void StepCompoundShape::ShiftChildren(const btVector3& offset) {
  // The box starts inside out, so the first child sets every bound; with no children it stays that
  // way.
  m_localAabbMin =
      btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
  m_localAabbMax =
      btVector3(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
  for (int j = 0; j < m_children.size(); ++j) {
    btCompoundShapeChild& child = m_children[j];
    // With an offset of 0.1 along z, a child at z = 1 goes to 0.9.
    child.m_transform.setOrigin(child.m_transform.getOrigin() - offset);
    btVector3 child_min, child_max;
    child.m_childShape->getAabb(child.m_transform, child_min, child_max);
    if (m_dynamicAabbTree) {
      ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(child_min, child_max);
      m_dynamicAabbTree->update(child.m_node, bounds);
    }
    for (int i = 0; i < 3; ++i) {
      if (m_localAabbMin[i] > child_min[i]) m_localAabbMin[i] = child_min[i];
      if (m_localAabbMax[i] < child_max[i]) m_localAabbMax[i] = child_max[i];
    }
  }
}

}  // namespace engine::physics_detail
