#include "platform/physics/step_child_poses.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/core/same_bits.h"

namespace engine::physics_detail {

const StepChildPoses::Pose& StepChildPoses::Of(const btCollisionObject* body,
                                               const btTransform& body_pose,
                                               const btCompoundShape& compound, int index) {
  // A few bodies with a child or two each; the algorithms share one thread.
  static std::array<Entry, 64> entries;
  const auto key = reinterpret_cast<std::uintptr_t>(body);
  Entry& e = entries[((key >> 4) * 7 + std::uintptr_t(index)) % entries.size()];
  const btCollisionShape* child = compound.getChildShape(index);
  const btTransform& child_pose = compound.getChildTransform(index);
  if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) {
    static Pose scratch;
    scratch.world = body_pose * child_pose;
    child->getAabb(scratch.world, scratch.aabb_min, scratch.aabb_max);
    return scratch;
  }
  const auto* box = static_cast<const btBoxShape*>(child);
  const btVector3& half = box->getImplicitShapeDimensions();
  const btScalar margin = box->getMargin();
  // Poses the same to the bit (a zero's sign included, which a product carries on); the rows'
  // unused fourth lanes are compared too: a difference there only costs working the pose out.
  if (e.body == body && e.index == index && e.child == child && SameBits(e.body_pose, body_pose) &&
      SameBits(e.child_pose, child_pose) &&
      std::memcmp(e.half.m_floats, half.m_floats, 3 * sizeof(btScalar)) == 0 &&
      SameBits(e.margin, margin))
    return e.pose;
  e.half = half;
  e.margin = margin;
  e.body = body;
  e.index = index;
  e.child = child;
  e.body_pose = body_pose;
  e.child_pose = child_pose;
  e.pose.world = body_pose * child_pose;
  child->getAabb(e.pose.world, e.pose.aabb_min, e.pose.aabb_max);
  return e.pose;
}

}  // namespace engine::physics_detail
