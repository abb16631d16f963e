// The ray-cast wheel: friction curves, suspension rest height, driving, braking and parking.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "physics_test_util.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/wheel_collider.h"

namespace engine::physics_test {
namespace {

// One sample of a friction curve: a slip and the value the curve must give there.
struct CurveCase {
  float slip;
  float value;
};

TEST(WheelFrictionCurveTest, TwoStraightSegmentsThenFlatScaledByStiffness) {
  const WheelFrictionCurve curve = WheelFrictionCurve::DefaultForward();  // (0.4,1) (0.8,0.5)
  // 0.1 is a quarter of the way to the peak at 0.4, giving 0.25. 0.6 is halfway between peak and
  // tail, giving (1 + 0.5) / 2 = 0.75. From 0.8 on the value stays at 0.5. The sign of the slip is
  // dropped, so -0.6 reads as 0.6.
  const CurveCase cases[] = {{0.f, 0.f},     {0.1f, 0.25f}, {0.2f, 0.5f}, {0.4f, 1.f},
                             {0.6f, 0.75f},  {0.8f, 0.5f},  {1.5f, 0.5f}, {-0.2f, 0.5f},
                             {-0.6f, 0.75f}, {100.f, 0.5f}};
  for (const CurveCase& c : cases) EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-6f) << c.slip;
  WheelFrictionCurve stiff = curve;
  stiff.stiffness = 2.f;
  // Stiffness multiplies the value and leaves the slip axis alone: 0.75 * 2 = 1.5, and the peak of
  // 1 becomes 2.
  EXPECT_NEAR(stiff.Evaluate(0.6f), 1.5f, 1e-6f);
  EXPECT_NEAR(stiff.Peak(), 2.f, 1e-6f);
  // A rising tail (asymptote above the extremum) also works.
  const WheelFrictionCurve rising{0.2f, 1.f, 0.5f, 1.6f, 1.f};
  // 0.35 is halfway between the slips 0.2 and 0.5, so the value is (1 + 1.6) / 2 = 1.3. The peak
  // is the larger of the two values, here that of the tail.
  EXPECT_NEAR(rising.Evaluate(0.35f), 1.3f, 1e-6f);
  EXPECT_NEAR(rising.Peak(), 1.6f, 1e-6f);
  // Degenerate authoring never divides by zero.
  const WheelFrictionCurve flat{0.f, 1.f, 0.f, 0.5f, 1.f};
  // Both slips are 0, so both segments have zero width and a plain interpolation would compute 0 /
  // 0. A slip of 0.3 is past both and must read the tail value.
  EXPECT_NEAR(flat.Evaluate(0.3f), 0.5f, 1e-6f);
}

constexpr float kMass = 1500.f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kSpring = 35000.f;

// A 1500 kg car on four wheels (FL, FR, RL, RR) above a flat ground whose top is y = 0.
struct Car {
  // The objects belong to the world; these pointers do not own them and are usable only while that
  // world lives.
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};

  // From the default height of 0.6 a wheel at full travel has its centre at 0.3, less than its
  // radius of 0.35 above the ground, so the springs are loaded from the start. The box reaches
  // only 0.25 below the root and stays clear of the ground.
  static Car Build(World& world, const glm::vec3& at = glm::vec3(0.f, 0.6f, 0.f)) {
    StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(2000.f, 1.f, 2000.f));
    Car car;
    car.root = &world.CreateObject("Car");
    car.root->transform().SetPosition(at);
    car.root->AddComponent<BoxCollider>()->SetSize(glm::vec3(1.8f, 0.5f, 4.f));
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->SetMass(kMass);
    const glm::vec3 spots[4] = {
        {-0.8f, 0.f, 1.3f}, {0.8f, 0.f, 1.3f}, {-0.8f, 0.f, -1.3f}, {0.8f, 0.f, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      // Wheels are children of the car, so their spots are relative to it and they move with the
      // body.
      GameObject& w = world.CreateObject(names[i], &car.root->transform());
      w.transform().SetLocalPosition(spots[i]);
      WheelCollider* wc = w.AddComponent<WheelCollider>();
      wc->radius = kRadius;
      wc->suspensionDistance = kTravel;
      // The last value is the rest point as a fraction of the travel: 0.5 * 0.3 = 0.15 m of
      // extension before any load, which the rest height test builds on.
      wc->suspensionSpring = JointSpring{kSpring, 4500.f, 0.5f};
      car.wheels[i] = wc;
    }
    return car;
  }
  float ForwardSpeed() const { return glm::dot(body->Velocity(), root->transform().Forward()); }
  // Only the rear wheels, indices 2 and 3, get motor torque; the brake acts on all four. Both
  // torques are overwritten, so a call with zeros releases everything.
  void Drive(float motor_rear, float brake_all) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? motor_rear : 0.f;
      wheels[i]->brakeTorque = brake_all;
    }
  }
};

class WheelTest : public ::testing::Test {
 protected:
  // The world is made current before a test body creates any objects in it.
  WheelTest() { world.MakeCurrent(); }
  World world;
};

TEST_F(WheelTest, CarSettlesAtTheSuspensionRestHeight) {
  Car car = Car::Build(world);
  Steps(world, 250);
  // Each spring carries a quarter of the weight below its rest extension.
  const float extension = 0.5f * kTravel - kMass * 9.81f / 4.f / kSpring;
  // Each wheel carries 1500 * 9.81 / 4 = 3679 N, which compresses the spring by 3679 / 35000 =
  // 0.105 m. That leaves 0.15 - 0.105 = 0.045 m of extension and a root height of about 0.395 m.
  const float height = kRadius + extension;
  EXPECT_NEAR(car.root->transform().Position().y, height, 2e-3f);
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->Extension(), extension, 2e-3f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, kMass * 9.81f / 4.f, 30.f);
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
    glm::vec3 pos;
    glm::quat rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, kRadius, 2e-3f);  // the wheel touches the ground
  }
  EXPECT_LT(glm::length(car.body->Velocity()), 1e-2f);
}

TEST_F(WheelTest, MountUpIsTheWheelsUpInEveryPose) {
  Car car = Car::Build(world);
  WheelCollider& w = *car.wheels[1];
  auto same = [&](const char* when) {
    // Comparing bytes is stricter than ==, which takes 0 and -0 as equal, and it leaves no room
    // for rounding: MountUp must match the transform's own result exactly.
    const glm::vec3 kept = w.MountUp(), up = w.transform().Up();
    EXPECT_EQ(std::memcmp(&kept, &up, sizeof up), 0) << when;
  };
  same("at the start");
  same("asked again");
  // Turning the parent moves the wheel without touching the wheel's own transform, so a MountUp
  // that watched only the local rotation would be out of date here.
  car.root->transform().SetRotation(
      glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.3f, 1.f, 0.2f))));
  same("the car turned by hand");
  w.transform().SetLocalRotation(glm::angleAxis(0.2f, glm::vec3(0.f, 0.f, 1.f)));
  same("the wheel tilted on the car");
  Steps(world, 30);  // falls, lands and rocks
  same("after steps");
}

TEST_F(WheelTest, WheelInTheAirHangsAtFullTravel) {
  Car car = Car::Build(world, glm::vec3(0.f, 5.f, 0.f));
  // A kinematic body does not fall, so the root stays at 5 m, far beyond the 0.3 + 0.35 = 0.65 m a
  // wheel can reach below its mount.
  car.body->SetKinematic(true);
  Steps(world, 2);
  for (WheelCollider* w : car.wheels) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
    glm::vec3 pos;
    glm::quat rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 5.f - kTravel, 1e-4f);
  }
}

TEST_F(WheelTest, GroundHitNamesTheGroundUnderTheWheelAsItChanges) {
  Car car = Car::Build(world);
  Steps(world, 50);
  auto grounds = [&] {
    std::string names;
    for (WheelCollider* w : car.wheels) {
      WheelHit hit;
      // The hit is read only after GetGroundHit succeeds; a wheel without ground contributes a
      // dash, so a lost contact shows up in the compared text.
      names += w->GetGroundHit(hit) && hit.collider ? hit.collider->gameObject().Name() : "-";
      names += ' ';
    }
    return names;
  };
  EXPECT_EQ(grounds(), "Ground Ground Ground Ground ");
  // Put over another ground: every wheel names it.
  const glm::vec3 far(3000.f, -0.5f, 0.f), size(20.f, 1.f, 20.f);
  GameObject& other = StaticBox(world, "Other", far, size);
  car.root->transform().SetPosition(far + glm::vec3(0.f, 1.1f, 0.f));
  Steps(world, 2);
  EXPECT_EQ(grounds(), "Other Other Other Other ");
  // That ground gone and a new one in its place between two steps: the new one is named.
  world.Destroy(other);
  Steps(world, 1);
  // Same place and size as the destroyed box, so only the name can tell the two apart.
  StaticBox(world, "Replacement", far, size);
  Steps(world, 1);
  EXPECT_EQ(grounds(), "Replacement Replacement Replacement Replacement ");
}

TEST_F(WheelTest, MotorTorqueDrivesForwardAndBrakesStopTheCar) {
  Car car = Car::Build(world);
  Steps(world, 100);
  // Two wheels at 600 / 0.35 = 1714 N push 1500 kg at roughly 2.3 m/s², or about 9 m/s after four
  // seconds of 50 steps each. The bound of 5 leaves room for losses.
  car.Drive(600.f, 0.f);
  float last = 0.f;
  for (int second = 1; second <= 4; ++second) {
    Steps(world, 50);
    EXPECT_GT(car.ForwardSpeed(), last) << "second " << second;
    last = car.ForwardSpeed();
  }
  EXPECT_GT(last, 5.f);
  EXPECT_NEAR(car.root->transform().Position().x, 0.f, 0.05f);  // straight ahead
  WheelHit rear;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(rear));
  EXPECT_LT(rear.forwardSlip, 0.f);  // driving slip
  EXPECT_NEAR(rear.forwardDir.z, 1.f, 1e-3f);
  EXPECT_NEAR(rear.sidewaysDir.x, 1.f, 1e-3f);
  EXPECT_GT(car.wheels[2]->rpm(), 0.f);

  car.Drive(0.f, 3000.f);
  Steps(world, 250);
  // The brakes must bring the car to rest, not push it backwards; the position check that follows
  // catches a slow creep that a speed tolerance would let through.
  EXPECT_NEAR(car.ForwardSpeed(), 0.f, 1e-3f);
  const glm::vec3 stopped = car.root->transform().Position();
  Steps(world, 100);
  EXPECT_NEAR(glm::length(car.root->transform().Position() - stopped), 0.f, 1e-3f);
  for (WheelCollider* w : car.wheels) EXPECT_EQ(w->rpm(), 0.f);
}

TEST_F(WheelTest, SteeringTurnsTheCarRightForPositiveAngles) {
  Car car = Car::Build(world);
  Steps(world, 100);
  car.Drive(400.f, 0.f);
  Steps(world, 100);
  car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 20.f;
  Steps(world, 100);
  EXPECT_GT(car.root->transform().Position().x, 0.5f);
  EXPECT_GT(car.body->AngularVelocity().y, 0.1f);
  EXPECT_GT(car.root->transform().EulerAngles().y, 5.f);
  // A left turn may be reported as an angle near 360, which would pass the lower bound alone.
  EXPECT_LT(car.root->transform().EulerAngles().y, 180.f);
}

struct ParkCase {
  float brake;
  bool keep_awake;  // the game pokes the body every step, so it never sleeps
};

// Runs the WheelTest fixture once per ParkCase.
class ParkedCarTest : public WheelTest, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(ParkedCarTest, DoesNotCreepOverAMinute) {
  Car car = Car::Build(world);
  car.Drive(0.f, GetParam().brake);
  Steps(world, 100);
  const glm::vec3 start = car.root->transform().Position();
  // 3000 steps are one minute at 50 steps a second. Waking the body before each step keeps the
  // solver working, so standing still cannot be the mere effect of sleep.
  for (int i = 0; i < 3000; ++i) {
    if (GetParam().keep_awake) car.body->WakeUp();
    Steps(world, 1);
  }
  const glm::vec3 end = car.root->transform().Position();
  EXPECT_LT(glm::length(end - start), 1e-3f);
  EXPECT_LT(glm::length(car.body->Velocity()), 1e-3f);
  // Still standing on its wheels, woken or not.
  for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

// The unbraked cases matter too: on flat ground the car must stand still without any brake.
INSTANTIATE_TEST_SUITE_P(BrakeOrNot, ParkedCarTest,
                         ::testing::Values(ParkCase{0.f, false}, ParkCase{500.f, false},
                                           ParkCase{0.f, true}, ParkCase{500.f, true}));

TEST_F(WheelTest, BrakedCarHoldsOnASlopeAndRollsDownWithout) {
  Car car = Car::Build(world);
  // Tilt the ground 6 degrees, nose up along +Z.
  GameObject* ground = world.Find("Ground");
  ground->transform().SetRotation(glm::angleAxis(glm::radians(-6.f), glm::vec3(1, 0, 0)));
  // The car gets the same tilt as the ground so that its wheels meet the slope evenly.
  car.root->transform().SetRotation(glm::angleAxis(glm::radians(-6.f), glm::vec3(1, 0, 0)));
  car.Drive(0.f, 1500.f);
  Steps(world, 150);
  const glm::vec3 held = car.root->transform().Position();
  Steps(world, 1000);
  EXPECT_LT(glm::length(car.root->transform().Position() - held), 2e-3f);
  car.Drive(0.f, 0.f);
  // The car has stood still for 1150 steps and may be asleep. Once free it gains about 9.81 *
  // sin(6°) = 1 m/s², some 2 m in the 100 steps, against the 0.5 m asked for.
  car.body->WakeUp();
  Steps(world, 100);
  EXPECT_LT(car.root->transform().Position().z, held.z - 0.5f);  // rolls back down
}

TEST_F(WheelTest, SleepingCarWakesForMotorTorque) {
  Car car = Car::Build(world);
  Steps(world, 300);
  // Without this the test could pass on a car that had never slept.
  ASSERT_TRUE(car.body->IsSleeping());
  car.Drive(600.f, 0.f);
  Steps(world, 50);
  EXPECT_FALSE(car.body->IsSleeping());
  EXPECT_GT(car.ForwardSpeed(), 0.5f);
}

TEST_F(WheelTest, BrakeNeverReversesTheSpin) {
  Car car = Car::Build(world, glm::vec3(0.f, 5.f, 0.f));
  car.body->SetKinematic(true);  // wheels spin in the air
  car.Drive(50.f, 0.f);
  Steps(world, 10);
  const float spinning = car.wheels[2]->rpm();
  ASSERT_GT(spinning, 0.f);
  // Far more torque than one step needs to stop the wheel. Applied in full it would spin the wheel
  // backwards, so the result must be cut off at exactly 0 and stay there.
  car.Drive(0.f, 100000.f);
  Steps(world, 1);
  EXPECT_EQ(car.wheels[2]->rpm(), 0.f);
  Steps(world, 5);
  EXPECT_EQ(car.wheels[2]->rpm(), 0.f);
}

// Drives a fresh world through a fixed script: steps 0 to 50 settle, 51 to 150 go straight, and
// from 151 on the front wheels steer. The root position is recorded after each step.
std::vector<glm::vec3> DriveTrace() {
  World world;
  world.MakeCurrent();
  Car car = Car::Build(world);
  std::vector<glm::vec3> trace;
  for (int i = 0; i < 300; ++i) {
    car.Drive(i > 50 ? 700.f : 0.f, 0.f);
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = i > 150 ? 15.f : 0.f;
    world.Frame(kStep);
    trace.push_back(car.root->transform().Position());
  }
  return trace;
}

TEST(WheelDeterminismTest, SameInputsGiveTheSameTrajectoryBitForBit) {
  const auto a = DriveTrace();
  const auto b = DriveTrace();
  ASSERT_EQ(a.size(), b.size());
  // Exact comparison with no tolerance. The assertion stops at the first step that differs, which
  // is where the two runs part.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "step " << i;
}

}  // namespace
}  // namespace engine::physics_test
