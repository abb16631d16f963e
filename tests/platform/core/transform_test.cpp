#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesRoundTripInZxyOrderWithin0To360) {
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{30, 45, 60}, {30, 45, 60}}, {{-30, 0, 0}, {330, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},       {{10, 370, 0}, {10, 10, 0}},  {{0, 180, 0}, {0, 180, 0}},
      {{45, 200, 300}, {45, 200, 300}},
  };
  for (const Case& c : cases)
    ExpectNear(Transform::EulerFromQuat(Transform::QuatFromEuler(c.in)), c.out);
}

TEST(TransformTest, RotationOrderIsZThenXThenY) {
  // Roll 90 about Z then yaw 90 about Y: the local up axis ends on world -Z... verify against
  // composing the single-axis rotations explicitly.
  const glm::quat q = Transform::QuatFromEuler({20, 30, 40});
  const glm::quat manual = Transform::QuatFromEuler({0, 30, 0}) *
                           Transform::QuatFromEuler({20, 0, 0}) *
                           Transform::QuatFromEuler({0, 0, 40});
  ExpectNear(q * glm::vec3(1, 2, 3), manual * glm::vec3(1, 2, 3));
  // Yaw 90 turns forward (+Z) to +X.
  ExpectNear(Transform::QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(TransformTest, WorldPoseFollowsParentAndReparentingKeepsIt) {
  World world;
  GameObject& parent = world.CreateObject("P");
  GameObject& child = world.CreateObject("C", &parent.transform());
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 5});
  ExpectNear(child.transform().Position(), {15, 0, 0});
  ExpectNear(child.transform().Forward(), {1, 0, 0});

  child.transform().SetParent(nullptr);
  ExpectNear(child.transform().Position(), {15, 0, 0});
  ExpectNear(child.transform().EulerAngles(), {0, 90, 0});

  child.transform().SetParent(&parent.transform());
  ExpectNear(child.transform().LocalPosition(), {0, 0, 5});
  parent.transform().SetPosition({0, 0, 0});
  ExpectNear(child.transform().Position(), {5, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().Position()), {0, 0, 5});
}

// The inverse pose is kept between moves; every move of the object or an ancestor must renew it.
TEST(TransformTest, KeptInverseFollowsEveryMove) {
  World world;
  GameObject& root = world.CreateObject("R");
  GameObject& parent = world.CreateObject("P", &root.transform());
  const Transform& t = parent.transform();
  const glm::vec3 p(1, 2, 3);
  auto expect_plain = [&](const char* when) {
    EXPECT_EQ(t.InverseTransformPoint(p),
              glm::vec3(glm::inverse(t.LocalToWorld()) * glm::vec4(p, 1.f)))
        << when;
  };
  expect_plain("fresh");
  parent.transform().SetLocalPosition({4, 0, 0});
  expect_plain("moved");
  expect_plain("read again");
  root.transform().SetEulerAngles({0, 30, 10});
  expect_plain("ancestor turned");
  parent.transform().SetLocalScale({2, 1, 1});
  expect_plain("scaled");
  parent.transform().SetParent(nullptr);
  expect_plain("unparented");
}

}  // namespace
}  // namespace engine
