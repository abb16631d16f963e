// Collision and trigger callbacks, and the layer collision matrix.

#include <gtest/gtest.h>

#include "physics_test_util.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"

namespace engine::physics_test {
namespace {

// Builds small scenes of static boxes and moving bodies, runs them for a set number of steps, and
// compares the callbacks heard and the resting heights with worked-out values. The world is made
// current first because the static physics calls take no world argument. Boxes are placed by their
// centres, so a ground at -0.5 with height 1 has its top at 0 and a unit box rests on it at 0.5.
class ContactTest : public ::testing::Test {
 protected:
  ContactTest() { world.MakeCurrent(); }
  World world;
};

TEST_F(ContactTest, FallingBoxEntersOnceStaysWhileRestingAndExitsWhenLifted) {
  GameObject& ground =
      StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  auto* ground_rec = ground.AddComponent<Recorder>();
  GameObject& box = BodyBox(world, "Box", glm::vec3(0.f, 2.f, 0.f), glm::vec3(1.f));
  auto* rec = box.AddComponent<Recorder>();

  // The box's underside starts 1.5 m up, a fall of roughly 0.55 s or 28 steps under ordinary
  // gravity. About 70 of the 100 steps remain for resting, hence more than 50 stays.
  Steps(world, 100);
  EXPECT_EQ(rec->enter, 1);
  EXPECT_GT(rec->stay, 50);
  EXPECT_EQ(rec->exit, 0);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.03f);
  EXPECT_EQ(ground_rec->enter, 1);

  // Seen from the box: the other side is the ground, normals point up, it hit at falling speed.
  const Collision& c = rec->first_enter;
  EXPECT_EQ(c.gameObject, &ground);
  // The ground has a collider but no body, so there is none to report.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.f, 1e-3f);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.f, 0.05f);
  EXPECT_GT(c.relativeVelocity.y, 4.f);  // the ground rises toward the box at ~6 m/s
  EXPECT_GT(c.impulse.y, 0.f);
  // Seen from the ground the normal points down, toward the ground.
  ASSERT_GT(ground_rec->first_enter.contactCount(), 0);
  EXPECT_NEAR(ground_rec->first_enter.GetContact(0).normal.y, -1.f, 1e-3f);
  EXPECT_EQ(ground_rec->first_enter.gameObject, &box);

  auto* rb = box.GetComponent<Rigidbody>();
  // Gravity goes off before the lift so the box cannot drop back and enter again. The exit must
  // then come within three steps, on both sides.
  rb->SetUseGravity(false);
  box.transform().SetPosition(glm::vec3(0.f, 3.f, 0.f));
  Steps(world, 3);
  EXPECT_EQ(rec->enter, 1);
  EXPECT_EQ(rec->exit, 1);
  EXPECT_EQ(ground_rec->exit, 1);
}

// The lower box starts at rest with its top at 1, and the upper one falls 1 m onto it, which
// leaves plenty of the 80 steps to settle at 1.5. Unlike a bare static collider, the other side
// here has a body to name.
TEST_F(ContactTest, BodyOnBodyContactNamesTheOtherBody) {
  StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  GameObject& bottom = BodyBox(world, "Bottom", glm::vec3(0.f, 0.5f, 0.f), glm::vec3(1.f), 5.f);
  GameObject& top = BodyBox(world, "Top", glm::vec3(0.f, 2.5f, 0.f), glm::vec3(1.f));
  auto* rec = top.AddComponent<Recorder>();
  Steps(world, 80);
  ASSERT_EQ(rec->enter, 1);
  EXPECT_EQ(rec->first_enter.rigidbody, bottom.GetComponent<Rigidbody>());
  EXPECT_EQ(rec->first_enter.transform, &bottom.transform());
  EXPECT_NEAR(top.transform().Position().y, 1.5f, 0.05f);
}

// The body sits on the parent and the collider on its child. One landing must be heard once by
// each of the two objects.
TEST_F(ContactTest, CollisionsReachTheBodysObjectFromAChildCollider) {
  StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  GameObject& car = world.CreateObject("Car");
  car.transform().SetPosition(glm::vec3(0.f, 1.f, 0.f));
  auto* root_rec = car.AddComponent<Recorder>();
  car.AddComponent<Rigidbody>();
  GameObject& body = world.CreateObject("Body", &car.transform());
  body.AddComponent<BoxCollider>();
  auto* child_rec = body.AddComponent<Recorder>();
  Steps(world, 60);
  EXPECT_EQ(root_rec->enter, 1);
  EXPECT_EQ(child_rec->enter, 1);
}

TEST_F(ContactTest, TriggerReportsEnterStayAndExitOfABodyPassingThrough) {
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(0.f), glm::vec3(2.f));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zone_rec = zone.AddComponent<Recorder>();
  GameObject& mover = BodyBox(world, "Mover", glm::vec3(-5.f, 0.f, 0.f), glm::vec3(1.f));
  auto* rb = mover.GetComponent<Rigidbody>();
  // Without gravity the mover keeps a straight line along x, so the overlap can be worked out from
  // its speed alone.
  rb->SetUseGravity(false);
  rb->SetVelocity(glm::vec3(10.f, 0.f, 0.f));
  auto* mover_rec = mover.AddComponent<Recorder>();

  Steps(world, 100);  // 20 m: through the zone and out
  EXPECT_EQ(zone_rec->trigger_log, (std::vector<std::string>{"enter Mover", "exit Mover"}));
  EXPECT_EQ(mover_rec->trigger_log, (std::vector<std::string>{"enter Zone", "exit Zone"}));
  // Overlap from x = -1.5 to 1.5: 3 m at 0.2 m a step, about 15 steps, enter step not counted.
  EXPECT_GE(zone_rec->trigger_stay, 12);
  EXPECT_LE(zone_rec->trigger_stay, 17);
  EXPECT_EQ(zone_rec->enter + mover_rec->enter, 0);  // a trigger never collides
  EXPECT_NEAR(rb->Velocity().x, 10.f, 1e-4f);
}

struct StayCounter : Component {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};
struct InheritedStayCounter : StayCounter {};  // overrides it through its base
struct EnterCounter : Component {
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

// Stays reach the types that override OnTriggerStay, also through a base; a type with only
// another trigger callback still hears of that one.
TEST_F(ContactTest, TriggerStaysReachTypesOverridingThemAlsoThroughABase) {
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(0.f), glm::vec3(2.f));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto* stays = zone.AddComponent<InheritedStayCounter>();
  auto* enters = zone.AddComponent<EnterCounter>();
  GameObject& mover = BodyBox(world, "Mover", glm::vec3(-5.f, 0.f, 0.f), glm::vec3(1.f));
  auto* rb = mover.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(glm::vec3(10.f, 0.f, 0.f));
  auto* mover_stays = mover.AddComponent<StayCounter>();
  Steps(world, 100);
  EXPECT_GE(stays->stays, 12);
  EXPECT_LE(stays->stays, 17);
  EXPECT_EQ(mover_stays->stays, stays->stays);
  EXPECT_EQ(enters->enters, 1);
}

// A listener added while a pair stays hears the rest of its stays, on the trigger's object as on
// the body's object of the collider inside.
TEST_F(ContactTest, AStayListenerAddedWhileInsideHearsTheRestOfTheStays) {
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(0.f), glm::vec3(4.f));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject& car = world.CreateObject("Car");
  car.transform().SetPosition(glm::vec3(-3.f, 0.f, 0.f));
  auto* rb = car.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(glm::vec3(2.f, 0.f, 0.f));
  GameObject& body = world.CreateObject("Body", &car.transform());
  body.AddComponent<BoxCollider>();
  Steps(world, 40);  // well inside by now, nobody listening
  auto* on_zone = zone.AddComponent<StayCounter>();
  auto* on_car = car.AddComponent<StayCounter>();
  Steps(world, 5);
  EXPECT_EQ(on_zone->stays, 5);
  EXPECT_EQ(on_car->stays, 5);
}

// Likewise for collisions: a listener added to the ground under a resting box hears its stays.
TEST_F(ContactTest, ACollisionListenerAddedWhileTouchingHearsTheRestOfTheStays) {
  GameObject& ground =
      StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  BodyBox(world, "Box", glm::vec3(0.f, 0.6f, 0.f), glm::vec3(1.f));
  Steps(world, 40);  // at rest on the ground, nobody listening
  auto* rec = ground.AddComponent<Recorder>();
  Steps(world, 5);
  EXPECT_EQ(rec->stay, 5);
}

// A body in several zones at once leaves them all, later meets one zone alone and then none:
// every zone hears of it once each way, however many pairs the steps before held.
TEST_F(ContactTest, TriggersOfAWideOverlapExitOnceAndLaterOnesEnterAfresh) {
  std::vector<Recorder*> zones;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 at = i < 3 ? glm::vec3(0.f, 0.f, float(i) - 1.f) : glm::vec3(12.f, 0.f, 0.f);
    GameObject& zone = StaticBox(world, "Zone" + std::to_string(i), at, glm::vec3(1.f));
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    zones.push_back(zone.AddComponent<Recorder>());
  }
  GameObject& mover = BodyBox(world, "Mover", glm::vec3(-5.f, 0.f, 0.f), glm::vec3(1.f, 1.f, 4.f));
  auto* rb = mover.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(glm::vec3(10.f, 0.f, 0.f));
  Steps(world, 150);  // 30 m: through the three together, then the fourth, then clear
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(zones[i]->trigger_log, (std::vector<std::string>{"enter Mover", "exit Mover"}))
        << "zone " << i;
}

TEST_F(ContactTest, KinematicBodyMovedByItsTransformMeetsStaticTriggers) {
  GameObject& zone = StaticBox(world, "Zone", glm::vec3(0.f), glm::vec3(2.f));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zone_rec = zone.AddComponent<Recorder>();
  GameObject& car = BodyBox(world, "Car", glm::vec3(-5.f, 0.f, 0.f), glm::vec3(1.f));
  car.GetComponent<Rigidbody>()->SetKinematic(true);
  // A static collider moved by its transform meets no static trigger.
  GameObject& prop = StaticBox(world, "Prop", glm::vec3(-5.f, 0.f, 3.f), glm::vec3(1.f));
  // The car goes from -5 to 4.8 in 0.2 m moves, well past 1.5 where the overlap ends. The prop
  // takes the same path, so any callback it caused would show up in the zone's log. One step after
  // each move lets the physics see each position.
  for (int i = 0; i < 50; ++i) {
    car.transform().SetPosition(glm::vec3(-5.f + 0.2f * float(i), 0.f, 0.f));
    prop.transform().SetPosition(glm::vec3(-5.f + 0.2f * float(i), 0.f, 0.f));
    Steps(world, 1);
  }
  EXPECT_EQ(zone_rec->trigger_log, (std::vector<std::string>{"enter Car", "exit Car"}));
}

// The ground is on layer 9, the ghost on 8 and the solid box on 10, so ignoring 8 with 9 lets just
// the ghost fall. The pair is read back as 9 and 8 to show that its order does not matter.
TEST_F(ContactTest, IgnoredLayerPairsPassThroughEachOther) {
  StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f), 9);
  GameObject& ghost = BodyBox(world, "Ghost", glm::vec3(-2.f, 1.f, 0.f), glm::vec3(1.f), 1.f, 8);
  GameObject& solid = BodyBox(world, "Solid", glm::vec3(2.f, 1.f, 0.f), glm::vec3(1.f), 1.f, 10);
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Steps(world, 60);
  EXPECT_LT(ghost.transform().Position().y, -2.f);
  EXPECT_NEAR(solid.transform().Position().y, 0.5f, 0.03f);

  // Turning the pair back on lets a newly dropped body rest again.
  Physics::IgnoreLayerCollision(8, 9, false);
  ghost.transform().SetPosition(glm::vec3(-2.f, 1.f, 0.f));
  // Setting the position does not stop the fall: after 60 steps, or 1.2 s, the ghost is moving at
  // about 12 m/s and would hit the ground at that speed.
  ghost.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(0.f));
  Steps(world, 60);
  EXPECT_NEAR(ghost.transform().Position().y, 0.5f, 0.03f);
}

// Either side of the pair may change its layer: the body, or the static ground under it.
TEST_F(ContactTest, LayerChangeThroughTheObjectTakesEffect) {
  // In the first pass the ground is on 9 and the box goes from 0 to 8; in the second the box is on
  // 8 and the ground goes from 0 to 9. Both passes start with a pair that collides, so the box is
  // already resting when the change comes, and that existing contact has to be let go.
  for (const bool ground_changes : {false, true}) {
    SCOPED_TRACE(ground_changes ? "ground" : "body");
    World w;
    // The ignore call below acts on the current world, so this one must be current before it.
    w.MakeCurrent();
    Physics::IgnoreLayerCollision(8, 9);
    GameObject& ground = StaticBox(w, "Ground", glm::vec3(0.f, -0.5f, 0.f),
                                   glm::vec3(10.f, 1.f, 10.f), ground_changes ? 0 : 9);
    GameObject& box =
        BodyBox(w, "Box", glm::vec3(0.f, 1.f, 0.f), glm::vec3(1.f), 1.f, ground_changes ? 8 : 0);
    Steps(w, 40);
    EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.03f);
    (ground_changes ? ground : box).SetLayer(ground_changes ? 9 : 8);
    Steps(w, 40);
    EXPECT_LT(box.transform().Position().y, 0.f);
  }
  // The world of the last pass is gone by now, so the fixture's own becomes current again.
  world.MakeCurrent();
}

TEST_F(ContactTest, MaterialsCombineFrictionAndBounce) {
  PhysicMaterial ice;
  ice.dynamicFriction = 0.f;
  ice.frictionCombine = PhysicMaterialCombine::Minimum;
  GameObject& ground =
      StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(100.f, 1.f, 100.f));
  ground.GetComponent<BoxCollider>()->SetMaterial(ice);
  // The slider keeps the default material, so the ice alone must bring its friction to 0. The
  // boxes stand 5 m apart along z and cannot touch each other.
  GameObject& slider = BodyBox(world, "Slider", glm::vec3(0.f, 0.5f, 0.f), glm::vec3(1.f));
  GameObject& sticky = BodyBox(world, "Sticky", glm::vec3(0.f, 0.5f, 5.f), glm::vec3(1.f));
  PhysicMaterial rubber;
  rubber.dynamicFriction = 1.f;
  rubber.frictionCombine = PhysicMaterialCombine::Maximum;  // outranks the ice's Minimum
  sticky.GetComponent<BoxCollider>()->SetMaterial(rubber);
  Steps(world, 5);
  slider.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(3.f, 0.f, 0.f));
  sticky.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(3.f, 0.f, 0.f));
  // Half a second is enough to tell them apart: with a friction of 1, a box at 3 m/s stops in
  // about 0.3 s, while one without friction keeps its speed.
  Steps(world, 25);
  EXPECT_NEAR(slider.GetComponent<Rigidbody>()->Velocity().x, 3.f, 0.05f);
  EXPECT_LT(sticky.GetComponent<Rigidbody>()->Velocity().x, 0.5f);

  // Two averages give (0.2 + 0.6) / 2 = 0.4. When the modes differ, one outranks the other:
  // Multiply beats Minimum, giving 0.12 and not 0.2.
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f,
                                          PhysicMaterialCombine::Average),
                  0.4f);
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Multiply, 0.6f,
                                          PhysicMaterialCombine::Minimum),
                  0.2f * 0.6f);
}

TEST_F(ContactTest, DisabledColliderLeavesTheSceneAndComesBack) {
  GameObject& ground =
      StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  GameObject& box = BodyBox(world, "Box", glm::vec3(0.f, 0.6f, 0.f), glm::vec3(1.f));
  Steps(world, 20);
  ground.GetComponent<BoxCollider>()->SetEnabled(false);
  // In 0.4 s the box falls nearly 0.8 m from 0.5, so its centre is below 0, where the ground was.
  Steps(world, 20);
  EXPECT_LT(box.transform().Position().y, 0.f);
  ground.GetComponent<BoxCollider>()->SetEnabled(true);
  // By now the box is lower than the ground's top, so it is put back above with no speed before it
  // can land again.
  box.transform().SetPosition(glm::vec3(0.f, 1.f, 0.f));
  box.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(0.f));
  Steps(world, 40);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.03f);
}

// Static colliders that have sat still for many steps are left out of the per-step box refresh;
// moving one, or adding another beside it, must still reach the bodies.
TEST_F(ContactTest, StillStaticGroundMovedOrJoinedLaterStillHolds) {
  GameObject& ground =
      StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(10.f, 1.f, 10.f));
  GameObject& box = BodyBox(world, "Box", glm::vec3(0.f, 0.6f, 0.f), glm::vec3(1.f));
  Steps(world, 30);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.03f);
  // The ground's top is now at -2, so the box has to follow it down and rest at -1.5.
  ground.transform().SetPosition(glm::vec3(0.f, -2.5f, 0.f));
  Steps(world, 60);
  EXPECT_NEAR(box.transform().Position().y, -1.5f, 0.03f);
  // The new box spans x = 18 to 22, clear of the ground, which ends at 5. The last check shows
  // that adding it did not cost the first box its support.
  StaticBox(world, "Step", glm::vec3(20.f, -0.5f, 0.f), glm::vec3(4.f, 1.f, 4.f));
  GameObject& other = BodyBox(world, "Other", glm::vec3(20.f, 0.6f, 0.f), glm::vec3(1.f));
  Steps(world, 30);
  EXPECT_NEAR(other.transform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box.transform().Position().y, -1.5f, 0.03f);
}

}  // namespace
}  // namespace engine::physics_test
