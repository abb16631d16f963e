// Rigid bodies: force modes, drag, constraints, teleports and kinematic moves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "physics_test_util.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/sphere_collider.h"

namespace engine::physics_test {
namespace {

// Builds small physics worlds, runs them by fixed steps and compares velocities, poses and inertia
// with values worked out by hand or by a second route. The fixture owns one world, and FreeBody
// puts into it the gravity-free sphere that many tests start from. A test sets up a body, pushes
// or moves it, then lets Steps turn that into motion before reading it back. Where results must
// agree bit for bit, raw bytes are compared instead of using a tolerance. The last tests check
// when the physics system itself appears, so they begin with a world that holds no body.
class RigidbodyTest : public ::testing::Test {
 protected:
  RigidbodyTest() { world.MakeCurrent(); }
  // A free body away from everything, without gravity.
  Rigidbody& FreeBody(float mass) {
    GameObject& g = world.CreateObject("Body");
    g.AddComponent<SphereCollider>()->SetRadius(0.5f);
    Rigidbody* rb = g.AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(false);
    // Without this the spin expected after a torque would be off by the damping of the step.
    rb->SetAngularDrag(0.f);
    return *rb;
  }
  World world;
};

struct ForceCase {
  ForceMode mode;
  float expected_speed;  // after one 0.02 s step, mass 2, push of 1
};

class ForceModeTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OnePushOfOneGivesTheModesVelocity) {
  Rigidbody& rb = FreeBody(2.f);
  rb.AddForce(glm::vec3(1.f, 0.f, 0.f), GetParam().mode);
  Steps(world, 1);
  EXPECT_NEAR(rb.Velocity().x, GetParam().expected_speed, 1e-6f);
  // The step moves the body with the velocity it has just gained, so Force at mass 2 gives 0.01
  // m/s and then 0.0002 m. Moving first and pushing afterwards would leave the position at 0.
  EXPECT_NEAR(rb.transform().Position().x, GetParam().expected_speed * kStep, 1e-6f);
  // Pushes are used up by the step.
  Steps(world, 1);
  EXPECT_NEAR(rb.Velocity().x, GetParam().expected_speed, 1e-6f);
}

// Force is scaled by the step and divided by mass, Acceleration only scaled by the step, Impulse
// only divided by mass, and VelocityChange taken as it is: 0.01, 0.02, 0.5 and 1 m/s.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 1.f / 2.f * kStep},
                                           ForceCase{ForceMode::Acceleration, kStep},
                                           ForceCase{ForceMode::Impulse, 0.5f},
                                           ForceCase{ForceMode::VelocityChange, 1.f}));

TEST_F(RigidbodyTest, TorqueModesFollowTheInertia) {
  Rigidbody& rb = FreeBody(2.f);
  const float inertia = rb.InertiaTensor().y;
  ASSERT_GT(inertia, 0.f);
  // Both pushes wait for the same step and must add up there. Only the impulse is divided by the
  // inertia: with an inertia of 0.2 the spin would be 5 + 3 = 8 rad/s.
  rb.AddTorque(glm::vec3(0.f, 1.f, 0.f), ForceMode::Impulse);
  rb.AddTorque(glm::vec3(0.f, 3.f, 0.f), ForceMode::VelocityChange);
  Steps(world, 1);
  EXPECT_NEAR(rb.AngularVelocity().y, 1.f / inertia + 3.f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceAtAnOffsetPointAlsoTurnsTheBody) {
  for (ForceMode mode : {ForceMode::Impulse, ForceMode::Force}) {
    Rigidbody& rb = FreeBody(1.f);
    // A force of 50 held for 0.02 s gives the same push as an impulse of 1, so both modes can
    // share the expectations below.
    const float push = mode == ForceMode::Force ? 1.f / kStep : 1.f;
    rb.AddForceAtPosition(glm::vec3(0.f, 0.f, push), glm::vec3(1.f, 0.f, 0.f), mode);
    Steps(world, 1);
    EXPECT_NEAR(rb.Velocity().z, 1.f, 1e-5f);
    // r x F = (1,0,0) x (0,0,1) = (0,-1,0).
    EXPECT_LT(rb.AngularVelocity().y, 0.f);
    EXPECT_NEAR(rb.AngularVelocity().x, 0.f, 1e-6f);
    // The next round creates its body at the same place, so this one has to go first or the two
    // spheres would overlap. The reference rb must not be used after this.
    world.Destroy(rb.gameObject());
  }
}

TEST_F(RigidbodyTest, PushAtAPointWakesASleepingBodyAndMovesNoKinematicOne) {
  Rigidbody& rb = FreeBody(1.f);
  Steps(world, 1);
  rb.Sleep();
  ASSERT_TRUE(rb.IsSleeping());
  rb.AddForceAtPosition(glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f));  // no push: still asleep
  EXPECT_TRUE(rb.IsSleeping());
  rb.AddForceAtPosition(glm::vec3(0.f, 0.f, 1.f), glm::vec3(1.f, 0.f, 0.f));
  EXPECT_FALSE(rb.IsSleeping());
  Steps(world, 1);
  rb.SetKinematic(true);  // stops it
  // A push on a kinematic body has to be dropped, not stored: a stored one would show up in the
  // step after the body turns dynamic again.
  rb.AddForceAtPosition(glm::vec3(0.f, 0.f, 100.f), glm::vec3(1.f, 0.f, 0.f));
  rb.SetKinematic(false);
  Steps(world, 1);
  EXPECT_EQ(rb.Velocity(), glm::vec3(0.f));
  EXPECT_EQ(rb.AngularVelocity(), glm::vec3(0.f));
}

TEST_F(RigidbodyTest, ForcesAddedTogetherActAsTheSamePushesOneByOne) {
  // Odd sizes and points, a zero push among them: the float sums must come out in the same order.
  const glm::vec3 forces[] = {
      {0.3f, -1.7f, 2.9f}, {0.f, 0.f, 0.f}, {-4.1f, 0.7f, 0.013f}, {1e-3f, 3.3f, -2.2f}};
  const glm::vec3 points[] = {
      {0.7f, 0.1f, -0.4f}, {0.2f, 0.2f, 0.2f}, {-0.6f, -0.3f, 0.9f}, {0.05f, 0.45f, -0.35f}};
  struct Case {
    const char* name;
    bool asleep;
    int count;  // of the pushes above
    bool wakes;
  } cases[] = {{"awake", false, 4, false},
               {"asleep, pushed", true, 4, true},
               {"asleep, only a zero push", true, 1, false}};
  auto body = [](World& w) -> Rigidbody& {
    w.MakeCurrent();
    GameObject& g = w.CreateObject("Body");
    g.AddComponent<SphereCollider>()->SetRadius(0.5f);
    g.transform().SetRotation(glm::angleAxis(0.4f, glm::normalize(glm::vec3(1.f, 2.f, 3.f))));
    Rigidbody* rb = g.AddComponent<Rigidbody>();
    rb->SetMass(3.f);
    rb->SetUseGravity(false);
    return *rb;
  };
  for (const Case& c : cases) {
    // With a count of 1 the start moves to index 1, the zero force, and both the loop and the
    // pointers passed below cover just that entry. The other cases start at 0 and take all four.
    const int first = c.count == 1 ? 1 : 0;  // the lone case pushes only the zero force
    // Two new worlds per case keep the bodies apart and carry no sleep state or velocity over from
    // the case before.
    World one_by_one, together;
    Rigidbody& a = body(one_by_one);
    Rigidbody& b = body(together);
    Steps(one_by_one, 1);
    Steps(together, 1);
    if (c.asleep) {
      a.Sleep();
      b.Sleep();
    }
    for (int i = first; i < first + c.count; ++i) a.AddForceAtPosition(forces[i], points[i]);
    b.AddForcesAtPositions(forces + first, points + first, c.count);
    // True only for the lone zero push. The awake body stays awake, and the real pushes wake the
    // sleeping one.
    EXPECT_EQ(b.IsSleeping(), c.asleep && !c.wakes) << c.name;
    EXPECT_EQ(a.IsSleeping(), b.IsSleeping()) << c.name;
    Steps(one_by_one, 1);
    Steps(together, 1);
    const glm::vec3 va = a.Velocity(), vb = b.Velocity(), wa = a.AngularVelocity(),
                    wb = b.AngularVelocity();
    // Comparing bytes catches a last-bit difference and also tells 0 from -0, which == would treat
    // as equal.
    EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0) << c.name;
    EXPECT_EQ(std::memcmp(&wa, &wb, sizeof wa), 0) << c.name;
  }
  // The worlds made current inside the loop have gone out of scope, so the fixture's own is put
  // back.
  world.MakeCurrent();
}

TEST_F(RigidbodyTest, WorldInverseInertiaFollowsTheRotationBitForBit) {
  GameObject& g = world.CreateObject("Box");
  // Three different side lengths give different moments about the axes. With equal ones a turn
  // would leave the matrix the same but for rounding, and a stale value could go unnoticed.
  g.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.8f, 0.5f, 4.f));
  Rigidbody* rb = g.AddComponent<Rigidbody>();
  rb->SetMass(1500.f);
  rb->SetUseGravity(false);
  const glm::mat3 local = rb->InverseInertiaWorld();  // unrotated: the principal moments alone
  ASSERT_NE(local[0][0], local[2][2]);
  // Turned quarter and half ways (exact zeros and signs of zero in the rotation), a tilt, back:
  // the kept value is worked out again for each, to the bit of the plain matrix product.
  const glm::quat turns[] = {glm::quat(0.f, 0.f, 1.f, 0.f), glm::quat(0.5f, 0.5f, -0.5f, 0.5f),
                             glm::angleAxis(0.3f, glm::normalize(glm::vec3(1.f, 2.f, -0.5f))),
                             glm::angleAxis(0.3f, glm::normalize(glm::vec3(1.f, 2.f, -0.4f))),
                             glm::quat(1.f, 0.f, 0.f, 0.f)};
  for (const glm::quat& turn : turns) {
    g.transform().SetRotation(turn);
    // The rotation is read back instead of using turn, so whatever SetRotation does to the
    // quaternion is on both sides of the comparison.
    const glm::mat3 r = glm::mat3_cast(g.transform().Rotation());
    // The product runs from left to right, (r * local) * transpose(r). Grouping it the other way
    // can round differently and fail the byte comparison.
    const glm::mat3 expected = r * local * glm::transpose(r);
    const glm::mat3 got = rb->InverseInertiaWorld();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << turn.w << " " << turn.y;
    // Nothing has moved since the last read, so a kept value must come back with the same bits.
    const glm::mat3 again = rb->InverseInertiaWorld();
    EXPECT_EQ(std::memcmp(&again, &expected, sizeof again), 0);
  }
  rb->SetKinematic(true);
  // Zero inverse inertia means that no torque can turn the body.
  EXPECT_EQ(rb->InverseInertiaWorld(), glm::mat3(0.f));
}

TEST_F(RigidbodyTest, RelativeForceUsesTheBodysAxes) {
  Rigidbody& rb = FreeBody(1.f);
  rb.transform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  rb.AddRelativeForce(glm::vec3(0.f, 0.f, 1.f), ForceMode::VelocityChange);
  Steps(world, 1);
  // Local forward turned 90 degrees about Y is world +X.
  EXPECT_NEAR(rb.Velocity().x, 1.f, 1e-5f);
  EXPECT_NEAR(rb.Velocity().z, 0.f, 1e-5f);
}

struct DragCase {
  float drag;
  int steps;
};

class DragTest : public RigidbodyTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, EachStepDividesVelocityByOnePlusDragTimesStep) {
  const DragCase c = GetParam();
  Rigidbody& rb = FreeBody(1.f);
  rb.SetDrag(c.drag);
  rb.SetAngularDrag(c.drag);
  rb.SetVelocity(glm::vec3(10.f, 0.f, 0.f));
  rb.SetAngularVelocity(glm::vec3(0.f, 1.f, 0.f));
  Steps(world, c.steps);
  // The divisor never goes below 0.5, so a step can at most double the speed. Drag -1000 gives 1 -
  // 20 = -19, raised to 0.5, and two steps take 10 m/s to 40. Drag 10 divides by 1.2 three times,
  // leaving about 5.79.
  const float factor = std::pow(1.f / std::max(1.f + c.drag * kStep, 0.5f), float(c.steps));
  EXPECT_NEAR(rb.Velocity().x, 10.f * factor, 1e-4f);
  EXPECT_NEAR(rb.AngularVelocity().y, 1.f * factor, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
                         ::testing::Values(DragCase{0.f, 5}, DragCase{0.25f, 1},
                                           DragCase{2.25f, 10}, DragCase{10.f, 3},
                                           // Negative drag (ramps) speeds up, never blows up.
                                           DragCase{-0.5f, 4}, DragCase{-1000.f, 2}));

TEST_F(RigidbodyTest, AuthoredZeroMassIsRaisedWithAWarning) {
  LogCapture log;
  GameObject& g = world.CreateObject("Weightless");
  g.AddComponent<BoxCollider>();
  Rigidbody* rb = g.AddComponent<Rigidbody>();
  ASSERT_TRUE(rb->State() != nullptr);
  rb->SetEnabled(false);
  // As a scene file would write it, before the body joins the scene.
  struct Writer {
    static void Zero(Rigidbody& r) {
      r.VisitFields([](std::string_view name, auto& field) {
        // The fields have different types, and this lambda is compiled for each of them. The
        // constexpr test keeps the float assignment out of the versions where it might not
        // compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, float>)
          if (name == "mass") field = 0.f;
      });
    }
  };
  Writer::Zero(*rb);
  // Writing the field directly went past SetMass, so the zero has to be caught here, when the body
  // is enabled again.
  rb->SetEnabled(true);
  EXPECT_GT(rb->Mass(), 0.f);
  EXPECT_TRUE(log.Contains("Weightless"));
  rb->AddForce(glm::vec3(1.f, 0.f, 0.f));
  Steps(world, 1);
  EXPECT_TRUE(std::isfinite(rb->Velocity().x));
}

TEST_F(RigidbodyTest, GravityAndFrozenAxes) {
  Rigidbody& rb = FreeBody(1.f);
  rb.SetUseGravity(true);
  Steps(world, 1);
  EXPECT_NEAR(rb.Velocity().y, -9.81f * kStep, 1e-5f);

  rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // Set after the freeze, this also clears the falling speed left by the first step.
  rb.SetVelocity(glm::vec3(1.f, 0.f, 0.f));
  const float y = rb.transform().Position().y;
  rb.AddTorque(glm::vec3(5.f, 5.f, 5.f), ForceMode::VelocityChange);
  Steps(world, 10);
  // Unfrozen, ten steps of gravity from rest would drop the body by about 0.216 m.
  EXPECT_FLOAT_EQ(rb.transform().Position().y, y);
  EXPECT_NEAR(rb.Velocity().x, 1.f, 1e-5f);
  EXPECT_EQ(rb.AngularVelocity(), glm::vec3(0.f));
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody& rb = FreeBody(1.f);
  rb.SetVelocity(glm::vec3(1.f, 0.f, 0.f));
  Steps(world, 1);
  rb.transform().SetPosition(glm::vec3(100.f, 5.f, 0.f));
  Steps(world, 1);
  // The step starts from the new place and adds 1 m/s * 0.02 s, giving 100.02. The jump itself
  // must not be read as motion, or the speed would be in the thousands.
  EXPECT_NEAR(rb.transform().Position().x, 100.f + kStep, 1e-4f);
  EXPECT_NEAR(rb.transform().Position().y, 5.f, 1e-5f);
  EXPECT_NEAR(rb.Velocity().x, 1.f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicMovePositionCarriesAVelocityAndPushesBodies) {
  GameObject& pusher = BodyBox(world, "Pusher", glm::vec3(0.f, 0.f, 0.f), glm::vec3(1.f));
  Rigidbody& k = *pusher.GetComponent<Rigidbody>();
  k.SetKinematic(true);
  GameObject& ball = BodyBox(world, "Ball", glm::vec3(1.2f, 0.f, 0.f), glm::vec3(1.f));
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  for (int i = 1; i <= 20; ++i) {
    // The target is an absolute position 0.05 further on each step, which makes the carried
    // velocity 0.05 / 0.02 = 2.5 m/s and the final position 1.
    k.MovePosition(glm::vec3(0.05f * float(i), 0.f, 0.f));
    Steps(world, 1);
  }
  EXPECT_NEAR(pusher.transform().Position().x, 1.f, 1e-5f);
  EXPECT_NEAR(k.Velocity().x, 0.05f / kStep, 1e-3f);
  // The dynamic box was shoved ahead and never overlapped the pusher for long.
  EXPECT_GT(ball.transform().Position().x, 1.8f);
}

TEST_F(RigidbodyTest, CentreOfMassMovesWithoutMovingTheObject) {
  Rigidbody& rb = FreeBody(1.f);
  const glm::vec3 p = rb.transform().Position();
  rb.SetCenterOfMass(glm::vec3(0.f, -0.6f, 0.f));
  Steps(world, 1);
  // Nothing pushes the body, so any movement would come from converting between the object's
  // origin and the shifted centre of mass.
  EXPECT_NEAR(glm::length(rb.transform().Position() - p), 0.f, 1e-6f);
  EXPECT_NEAR(rb.WorldCenterOfMass().y, p.y - 0.6f, 1e-5f);
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Read from the simulated body while it is simulated, from the object's pose while it is not
// (disabled, then back again).
TEST_F(RigidbodyTest, WorldCentreOfMassFollowsTheBodyInAndOutOfTheSimulation) {
  Rigidbody& rb = FreeBody(1.f);
  rb.SetCenterOfMass(glm::vec3(0.f, -0.6f, 0.2f));
  rb.SetVelocity(glm::vec3(1.f, 0.f, 0.f));
  Steps(world, 3);
  auto placed = [&] {
    // The same point by a second route: the local centre turned by the object's rotation and added
    // to its position.
    return rb.transform().Position() + rb.transform().Rotation() * rb.CenterOfMass();
  };
  ExpectNear(rb.WorldCenterOfMass(), placed(), 1e-5f);
  rb.SetEnabled(false);
  rb.transform().SetPosition(glm::vec3(5.f, 2.f, -1.f));
  // The body has no spin, so its rotation is still identity and the offset simply adds: 2 - 0.6 =
  // 1.4 and -1 + 0.2 = -0.8.
  ExpectNear(rb.WorldCenterOfMass(), glm::vec3(5.f, 1.4f, -0.8f), 1e-5f);
  rb.SetEnabled(true);
  Steps(world, 1);
  ExpectNear(rb.WorldCenterOfMass(), placed(), 1e-5f);
  EXPECT_GT(rb.WorldCenterOfMass().x, 5.f) << "simulated again, moving on";
}

TEST_F(RigidbodyTest, SystemComesWithTheFirstBodyAndStepsOnceAFixedStep) {
  // Has to be asked before FreeBody, which brings the system into the world.
  EXPECT_EQ(world.GetSystem<PhysicsSystem>(), nullptr);
  Rigidbody& rb = FreeBody(1.f);
  ASSERT_NE(world.GetSystem<PhysicsSystem>(), nullptr);
  rb.SetVelocity(glm::vec3(1.f, 0.f, 0.f));
  world.Frame(0.01f);  // shorter than a step: nothing moves
  EXPECT_EQ(rb.transform().Position().x, 0.f);
  // The 0.01 s left from the frame before counts too: 0.01 + 0.03 = 0.04 s, two steps of 0.02.
  world.Frame(0.03f);  // two steps due
  EXPECT_NEAR(rb.transform().Position().x, 2.f * kStep, 1e-6f);
}

// Scene loads happen in a system's EndOfFrame; the first collider there adds the physics system
// while the world is walking its systems.
class LoaderSystem : public System {
 public:
  void EndOfFrame() override {
    // Runs at the end of every frame, so without the flag each frame would drop another box into
    // the world.
    if (loaded_) return;
    loaded_ = true;
    World& w = *World::Current();
    BodyBox(w, "Loaded", glm::vec3(0.f, 10.f, 0.f), glm::vec3(1.f));
  }

 private:
  bool loaded_ = false;
};

TEST(PhysicsSystemTest, FirstBodyOfASceneLoadedAtEndOfFrameAddsTheSystemSafely) {
  World world;
  // LoaderSystem finds its world through World::Current(), so this must come before the first
  // frame.
  world.MakeCurrent();
  world.AddSystem(std::make_unique<LoaderSystem>());
  world.Frame(kStep);
  ASSERT_NE(world.GetSystem<PhysicsSystem>(), nullptr);
  // Finding the system is not enough: the box only drops below 10 if the newly added system is
  // also stepped in later frames.
  Steps(world, 10);
  EXPECT_LT(world.Find("Loaded")->transform().Position().y, 10.f);
}

}  // namespace
}  // namespace engine::physics_test
