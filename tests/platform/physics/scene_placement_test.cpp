// Physics components placed by scene files, with their authored fields.

#include <gtest/gtest.h>

#include "physics_test_util.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/wheel_collider.h"

namespace engine::physics_test {
namespace {

// Builds a small scene from JSON text, checks that authored values reached the components, then
// runs frames until the car rests on its wheels. The build happens between BeginBuild and
// EndBuild, and the fields are read only after it has ended. Log lines are captured from before
// the build, so a failed build can report its first message.
TEST(PhysicsScenePlacementTest, ACarWithWheelsBuildsFromJsonAndDrivesOnItsGround) {
  World world;
  world.MakeCurrent();
  LogCapture log;
  SceneBuilder builder(world, "inline");
  const Json scene = Json::parse(R"([
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": {"x": 100, "y": 1, "z": 100},
                     "material": {"name": "Asphalt", "dynamicFriction": 0.9}}]},
    {"name": "Car", "layer": 8, "position": [0, 0.6, 0],
     "components": [{"type": "BoxCollider", "size": {"x": 1.8, "y": 0.5, "z": 4}},
                    {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5,
                     "centerOfMass": {"x": 0, "y": -0.2, "z": 0}}],
     "children": [
       {"name": "FL", "position": [-0.8, 0, 1.3], "components": [{"type": "WheelCollider",
          "radius": 0.34, "suspensionSpring": {"spring": 30000, "damper": 4000, "targetPosition": 0.5},
          "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1, "asymptoteSlip": 0.5,
                               "asymptoteValue": 0.8, "stiffness": 1.2}}]},
       {"name": "FR", "position": [0.8, 0, 1.3], "components": [{"type": "WheelCollider", "radius": 0.34}]},
       {"name": "RL", "position": [-0.8, 0, -1.3], "components": [{"type": "WheelCollider", "radius": 0.34}]},
       {"name": "RR", "position": [0.8, 0, -1.3], "components": [{"type": "WheelCollider", "radius": 0.34}]}]},
    {"name": "Runner", "position": [10, 1.1, 0],
     "components": [{"type": "CharacterController", "height": 1.5, "radius": 0.4}]},
    {"name": "Checkpoint", "position": [0, 1, 20],
     "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 2, "height": 6,
                     "direction": 0},
                    {"type": "SphereCollider", "radius": 1.5}]}])");
  world.BeginBuild();
  builder.BuildList(scene, nullptr);
  world.EndBuild();
  EXPECT_EQ(builder.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);

  GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  auto* rb = car->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->Mass(), 1200.f);
  EXPECT_FLOAT_EQ(rb->CenterOfMass().y, -0.2f);
  // The collider is listed before the Rigidbody in the scene, so the link has to work although the
  // body arrives second.
  EXPECT_EQ(car->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // Children are looked up by a path from their parent's name.
  auto* fl = world.Find("Car/FL")->GetComponent<WheelCollider>();
  EXPECT_FLOAT_EQ(fl->suspensionSpring.spring, 30000.f);
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.stiffness, 1.2f);
  EXPECT_EQ(world.Find("Ground")->GetComponent<BoxCollider>()->Material()->name, "Asphalt");
  // The checkpoint has two colliders and only the capsule is authored as a trigger, so this relies
  // on the lookup by base type returning the capsule, which is listed first.
  EXPECT_TRUE(world.Find("Checkpoint")->GetComponent<Collider>()->IsTrigger());
  EXPECT_FLOAT_EQ(world.Find("Runner")->GetComponent<CharacterController>()->height, 1.5f);

  // One hundred steps of 0.02 s give the car two seconds to settle. The ground's top is at -0.5 +
  // 0.5 = 0, and the wheels start 0.6 above it with a radius of 0.34.
  for (int i = 0; i < 100; ++i) world.Frame(kStep);
  for (auto* w : car->GetComponentsInChildren<WheelCollider>()) EXPECT_TRUE(w->isGrounded());
  // Only the car has a Rigidbody. The wheels, ground, checkpoint and character controller must not
  // add bodies of their own.
  EXPECT_EQ(PhysicsSystem::Of(world).BodyCount(), 1u);
}

}  // namespace
}  // namespace engine::physics_test
