// A body's kept child poses against working them out afresh: a kept pose must never outlive a
// change to the body's pose, the child's pose or the child's sides.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/step_child_poses.h"

namespace engine::physics_detail {
namespace {

// Compares raw bytes, so 0 and -0 differ. Only x, y and z count; the fourth float is left out.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

// Asks for the kept pose first, then works out the same world pose and box from the arguments.
// Each call may leave a kept pose behind, which the next change in the test must make stale.
void ExpectFresh(const btCollisionObject& body, const btTransform& body_pose,
                 const btCompoundShape& compound, int index, const char* what) {
  const StepChildPoses::Pose& kept = StepChildPoses::Of(&body, body_pose, compound, index);
  const btTransform world = body_pose * compound.getChildTransform(index);
  btVector3 aabb_min, aabb_max;
  compound.getChildShape(index)->getAabb(world, aabb_min, aabb_max);
  EXPECT_TRUE(SameBits(kept.world.getOrigin(), world.getOrigin())) << what;
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(SameBits(kept.world.getBasis()[r], world.getBasis()[r]));
  EXPECT_TRUE(SameBits(kept.aabb_min, aabb_min) && SameBits(kept.aabb_max, aabb_max)) << what;
}

TEST(StepChildPosesTest, FollowsEveryChangeOfTheBodyAndItsChildren) {
  btBoxShape body_box(btVector3(0.9f, 0.45f, 2.1f));
  btSphereShape sphere(0.5f);
  btCompoundShape compound;
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0.1f)),
                         &body_box);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)), &sphere);
  // Neither body is given a shape or a transform: they only tell the askers apart, and the pose is
  // passed in by hand.
  btCollisionObject body, other;
  btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(120.f, 2.f, -35.f));

  ExpectFresh(body, pose, compound, 0, "first asked");
  ExpectFresh(body, pose, compound, 0, "asked again");
  ExpectFresh(body, pose, compound, 1, "a sphere child");
  ExpectFresh(other, pose, compound, 0, "another body at the same pose");
  pose.setOrigin(pose.getOrigin() + btVector3(0.01f, 0, 0));
  ExpectFresh(body, pose, compound, 0, "the body moved");
  // setRotation leaves the origin alone, so only the basis tells this pose from the last.
  pose.setRotation(btQuaternion(btVector3(0, 1, 0), 0.41f));
  ExpectFresh(body, pose, compound, 0, "the body turned");
  // A zero's sign is part of the pose: the product can carry it on.
  btTransform signed_zero = pose;
  signed_zero.setOrigin(btVector3(-0.f, 0.f, 3.f));
  ExpectFresh(body, signed_zero, compound, 0, "a zero");
  // 0.f == -0.f holds, so a comparison by value would take this pose for the one before.
  signed_zero.setOrigin(btVector3(0.f, 0.f, 3.f));
  ExpectFresh(body, signed_zero, compound, 0, "the zero's sign turned");
  // From here on only the child changes.
  ExpectFresh(body, pose, compound, 0, "back where it was");
  compound.updateChildTransform(0,
                                btTransform(btQuaternion::getIdentity(), btVector3(0, 0.7f, 0.1f)));
  ExpectFresh(body, pose, compound, 0, "the child moved on the body");
  // Changes the box in place: the shape's address and the child's transform stay the same.
  body_box.setImplicitShapeDimensions(btVector3(1.f, 0.4f, 2.f));
  ExpectFresh(body, pose, compound, 0, "the child's sides changed");
  // A box's setMargin keeps its outer sides and moves the difference into the stored half sides,
  // so the world box changes by rounding at most.
  body_box.setMargin(0.01f);
  ExpectFresh(body, pose, compound, 0, "the child's margin changed");
}

}  // namespace
}  // namespace engine::physics_detail
