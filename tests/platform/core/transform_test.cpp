#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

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
      {{45, 200, 300}, {45, 200, 300}}, {{90, 30, 20}, {90, 10, 0}},  // gimbal lock
  };
  for (const Case& c : cases) {
    const glm::quat q = Transform::QuatFromEuler(c.in);
    ExpectNear(Transform::EulerFromQuat(q), c.out);
    EXPECT_EQ(Transform::YawFromQuat(q), Transform::EulerFromQuat(q).y) << "the same bits";
  }
}

// The yaw skips fmod for an angle already inside one turn: the same bits as the full wrap, at
// every yaw round the circle and at the edges (just under 0 and 360, minus zero, half turns).
TEST(TransformTest, YawHasTheBitsOfTheFullWrap) {
  auto full_wrap = [](const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float d = std::fmod(glm::degrees(std::atan2(m[2][0], m[2][2])), 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    if (360.f - d < 1e-4f) d = 0.f;
    return d;
  };
  std::vector<glm::quat> quats;
  for (float yaw = -720.f; yaw <= 720.f; yaw += 0.37f)
    quats.push_back(Transform::QuatFromEuler({7.f, yaw, -3.f}));
  for (float yaw : {-1e-7f, -1e-5f, -0.f, 0.f, 1e-7f, 179.99999f, 180.f, -180.f, 359.99997f})
    quats.push_back(Transform::QuatFromEuler({0.f, yaw, 0.f}));
  quats.push_back(glm::quat(1.f, -0.f, -0.f, -0.f));
  for (const glm::quat& q : quats) {
    const float got = Transform::YawFromQuat(q), want = full_wrap(q);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(float)), 0) << got << " vs " << want;
  }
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

// The world matrix, points through it and a child's rotation are worked out with vector
// instructions; they must keep glm's bits (signed zeros included), since every pose downstream is
// built on them.
TEST(TransformTest, WorldMatrixAndRotationHaveTheBitsOfTheGlmProducts) {
  World world;
  GameObject& root = world.CreateObject("R");
  GameObject& child = world.CreateObject("C", &root.transform());
  struct Pose {
    glm::vec3 position, euler, scale;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{-0.f, 3, -2.5f}, {0, 90, 0}, {1, 1, 1}},
      {{1e-30f, -7, 1e6f}, {33, 271, 12}, {-1, 2, 0.5f}},
      {{12.25f, -0.125f, 0}, {180, 0, -90}, {0, 1, 1}},
      {{0, -0.f, 0}, {-0.f, -0.f, -0.f}, {1, 1, 1}},  // a rotation of signed zeros
      {{-4, 0.5f, 9}, {300, 45.5f, 179}, {1, 1, 1}},
  };
  auto plain = [](const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.f), t.LocalScale());
  };
  // The child's own pose is set once for all the root's poses: carried by its parent, it keeps
  // the matrix of its own pose between the parent's moves.
  for (const Pose& b : poses) {
    child.transform().SetLocalPosition(b.position);
    child.transform().SetLocalEulerAngles(b.euler);
    child.transform().SetLocalScale(b.scale);
    for (const Pose& a : poses) {
      root.transform().SetLocalPosition(a.position);
      root.transform().SetLocalEulerAngles(a.euler);
      root.transform().SetLocalScale(a.scale);
      const glm::mat4 expect = plain(root.transform()) * plain(child.transform());
      const glm::mat4 got = child.transform().LocalToWorld();
      EXPECT_EQ(std::memcmp(&expect, &got, sizeof(expect)), 0);
      const glm::vec3 p(b.position.z, -3.75f, a.position.y);
      const glm::vec3 point = child.transform().TransformPoint(p);
      const glm::vec3 plain_point(expect * glm::vec4(p, 1.f));
      EXPECT_EQ(std::memcmp(&point, &plain_point, sizeof(point)), 0);
      const glm::quat rotation = child.transform().Rotation();
      const glm::quat plain_rotation =
          glm::normalize(root.transform().LocalRotation() * child.transform().LocalRotation());
      EXPECT_EQ(std::memcmp(&rotation, &plain_rotation, sizeof(rotation)), 0);
    }
  }
  // Rotations of every kind, down a chain of three.
  GameObject& grandchild = world.CreateObject("G", &child.transform());
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angle(-720.f, 720.f);
  for (int i = 0; i < 500; ++i) {
    for (GameObject* g : {&root, &child, &grandchild})
      g->transform().SetLocalEulerAngles({angle(random), angle(random), angle(random)});
    const glm::quat plain_child =
        glm::normalize(root.transform().LocalRotation() * child.transform().LocalRotation());
    const glm::quat plain = glm::normalize(plain_child * grandchild.transform().LocalRotation());
    const glm::quat got = grandchild.transform().Rotation();
    ASSERT_EQ(std::memcmp(&got, &plain, sizeof(got)), 0) << i;
  }
}

// Setting the pose an object has (to the bit) moves nothing: caches keyed on the pose version stay.
TEST(TransformTest, SettingThePoseItHasMovesNothing) {
  World world;
  Transform& t = world.CreateObject("R").transform();
  t.SetLocalPose({0, 2, 3}, Transform::QuatFromEuler({10, 20, 30}));
  const unsigned long long version = t.PoseVersion();
  t.SetLocalPosition({0, 2, 3});
  t.SetLocalRotation(t.LocalRotation());
  t.SetLocalScale({1, 1, 1});
  t.SetPose(t.Position(), t.Rotation());
  EXPECT_EQ(t.PoseVersion(), version);
  t.SetLocalPosition({-0.f, 2, 3});  // equal as a number, not as bits
  EXPECT_NE(t.PoseVersion(), version);
  EXPECT_TRUE(std::signbit(t.LocalPosition().x));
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
    EXPECT_EQ(t.Rotation(), t.Parent() ? glm::normalize(t.Parent()->Rotation() * t.LocalRotation())
                                       : t.LocalRotation())
        << when;
    EXPECT_EQ(t.InverseTransformDirection(p), glm::inverse(t.Rotation()) * p) << when;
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
