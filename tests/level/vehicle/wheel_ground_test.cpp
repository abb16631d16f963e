// What a car keeps between asks in its step: the row of the ground table under each wheel (a
// change of ground, another material, the same collider given another one, or none, is seen at
// the next step) and its local velocity.

#include <cstring>
#include <string>
#include <vector>

#include "level/vehicle/vxt_settings.h"
#include "platform/physics/physic_material.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

class WheelGroundTest : public VehicleWorld {};

TEST_F(WheelGroundTest, EachWheelFollowsTheMaterialUnderItStepByStep) {
  ASSERT_NE(SpawnCar(), nullptr);
  engine::GameObject* ground = world.Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* collider = ground->GetComponent<engine::BoxCollider>();
  const VXT_Settings& settings = VXT_Settings::Instance();
  ASSERT_GE(settings.groundMaterials.size(), 3u);
  const std::vector<VXT_WheelCollider*> wheels =
      car->gameObject().GetComponentsInChildren<VXT_WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  Frames(25);  // settled on its wheels

  auto expect_ground = [&](int index, const char* what) {
    for (const VXT_WheelCollider* w : wheels) {
      ASSERT_TRUE(w->isGrounded) << what;
      EXPECT_EQ(w->groundIndex, index) << what;
    }
  };
  auto material = [&](std::size_t row) {
    engine::PhysicMaterial m;
    m.name = settings.groundMaterials[row].groundMaterial;
    return m;
  };
  struct Case {
    const char* what;
    int row;  // -1: no material
  };
  // Back and forth, so a kept answer from an earlier ground would show.
  const std::vector<Case> cases = {
      {"the second row's material", 1},
      {"the same collider given the third", 2},
      {"no material", -1},
      {"the third again", 2},
      {"the first", 0},
      {"the third once more", 2},
  };
  for (const Case& c : cases) {
    if (c.row < 0)
      collider->ClearMaterial();
    else
      collider->SetMaterial(material(static_cast<std::size_t>(c.row)));
    Frames(1);
    expect_ground(c.row < 0 ? settings.GroundIndex("") : c.row, c.what);
  }
}

// The local velocity is kept between asks: a new velocity, a turn of the car, or both, are seen
// at once, with the bits of the direction worked out afresh.
TEST_F(WheelGroundTest, LocalVelocityFollowsTheVelocityAndThePose) {
  ASSERT_NE(SpawnCar(), nullptr);
  Frames(5);
  auto expect_fresh = [&](const char* what) {
    const glm::vec3 got = car->LocalVelocity();
    const glm::vec3 want = car->transform().InverseTransformDirection(body->Velocity());
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << what;
  };
  body->SetVelocity(glm::vec3(3.f, 0.f, 4.f));
  expect_fresh("a new velocity");
  expect_fresh("asked again");
  car->transform().SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  expect_fresh("the car turned");
  body->SetVelocity(glm::vec3(-1.f, 0.5f, 2.f));
  expect_fresh("another velocity, the same pose");
  car->transform().SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  body->SetVelocity(glm::vec3(3.f, 0.f, 4.f));
  expect_fresh("the first velocity again");
}

}  // namespace
}  // namespace vehicle_test
