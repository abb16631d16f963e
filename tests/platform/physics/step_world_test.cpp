// The narrowed step world against Bullet's own: the same scene stepped in both must end every
// step in the same state, bit for bit, also after objects come and go and bodies fall asleep.

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/step_box_mesh.h"
#include "platform/physics/step_box_sphere.h"
#include "platform/physics/step_box_triangle.h"
#include "platform/physics/step_compound.h"
#include "platform/physics/step_compound_shape.h"
#include "platform/physics/step_mesh_shape.h"
#include "platform/physics/step_trigger_box.h"
#include "platform/physics/step_world.h"
#include "platform/physics/tracked_broadphase.h"

namespace engine::physics_detail {
namespace {

// One world with its parts, plain or narrowed.
struct Rig {
  explicit Rig(bool narrowed) : narrowed(narrowed) {
    if (narrowed) {
      auto* bp = new TrackedBroadphase();
      broadphase.reset(bp);
      world = std::make_unique<StepWorld>(&dispatcher, bp, &solver, &config);
      StepCompoundAlgorithm::Register(dispatcher, config);
      StepBoxTriangleAlgorithm::Register(dispatcher, config, box_triangle);
      StepBoxMeshAlgorithm::Register(dispatcher, config, box_triangle);
      StepBoxSphereAlgorithm::Register(dispatcher, config, box_sphere);
    } else {
      broadphase = std::make_unique<btDbvtBroadphase>();
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver,
                                                        &config);
    }
    world->setGravity(btVector3(0, -9.81f, 0));
  }
  ~Rig() {
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i)
      world->removeCollisionObject(world->getCollisionObjectArray()[i]);
  }

  btCollisionObject* AddStatic(const btVector3& at, const btVector3& half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return AddStaticShape(at);
  }

  btCollisionObject* AddStaticSphere(const btVector3& at, float radius) {
    shapes.push_back(std::make_unique<btSphereShape>(radius));
    return AddStaticShape(at);
  }

  btCollisionObject* AddStaticShape(const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world->addCollisionObject(o.get());
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  // A body's shape is a compound of one box off its centre, as the game's bodies are.
  btRigidBody* AddBody(const btVector3& at, float mass, bool kinematic) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.4f, 0.6f)));
    auto compound = std::make_unique<btCompoundShape>(true, 4);
    compound->addChildShape(btTransform(btQuaternion(0.f, 0.1f, 0.f), btVector3(0.1f, 0.2f, 0.f)),
                            shapes.back().get());
    // From here shapes.back() is the compound, not the box. Bullet does not own shapes, so both
    // stay in the list for as long as the rig lives.
    shapes.push_back(std::move(compound));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    // There is no motion state, so poses are read from and written to the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(0.1f, 0.2f, 0.f), at);
    auto b = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body that fell asleep would stop waking what it touches.
      b->setActivationState(DISABLE_DEACTIVATION);
    }
    // The flags must be set by now, since addRigidBody picks the collision filter from them.
    world->addRigidBody(b.get());
    btRigidBody* raw = b.get();
    objects.push_back(std::move(b));
    return raw;
  }

  // A bumpy ground of triangles, lying in the world frame as the track's meshes do unless given a
  // pose; the narrowed world's is one of ours, with its leaf grid.
  btCollisionObject* AddGround(int cells, float size,
                               const btTransform& pose = btTransform::getIdentity()) {
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) {
        const float px = float(x) * size - float(cells) * size * 0.5f;
        const float pz = float(z) * size - float(cells) * size * 0.5f;
        ground_vertices.insert(ground_vertices.end(),
                               {px, 0.3f * std::sin(px * 0.7f) + 0.2f * std::cos(pz * 0.5f), pz});
      }
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
        ground_indices.insert(ground_indices.end(), {a, c, b, b, c, d});
      }
    ground_array = std::make_unique<btTriangleIndexVertexArray>(
        int(ground_indices.size() / 3), ground_indices.data(), 3 * int(sizeof(int)),
        int(ground_vertices.size() / 3), ground_vertices.data(), 3 * int(sizeof(float)));
    if (narrowed)
      shapes.push_back(std::make_unique<StepMeshShape>(ground_array.get()));
    else
      shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(ground_array.get(), true));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(pose);
    world->addCollisionObject(o.get());
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  // A plain box body, dropped fast with a swept test (predictive contacts) from its first step.
  btRigidBody* AddSweptBox(const btVector3& at) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
    btVector3 inertia(0, 0, 0);
    shapes.back()->calculateLocalInertia(1.f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shapes.back().get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    auto b = std::make_unique<btRigidBody>(info);
    b->setCcdMotionThreshold(0.05f);
    b->setCcdSweptSphereRadius(0.2f);
    b->setLinearVelocity(btVector3(0.f, -40.f, 0.f));
    world->addRigidBody(b.get());
    btRigidBody* raw = b.get();
    objects.push_back(std::move(b));
    return raw;
  }

  // The object stays in the objects list, so the fixed indices used by Change keep their meaning
  // after a removal.
  void Remove(btCollisionObject* o) { world->removeCollisionObject(o); }

  // Sets an object's box from its pose at once, as the game's sync does (through the narrowed
  // world's own update, which remembers kinematic boxes).
  void SetBox(btCollisionObject* o) {
    if (narrowed)
      static_cast<StepWorld&>(*world).updateSingleAabb(o);
    else
      world->updateSingleAabb(o);
  }

  bool narrowed;
  btDefaultCollisionConfiguration config;
  StepBoxTriangleAlgorithm::CreateFunc box_triangle;
  StepBoxSphereAlgorithm::CreateFunc box_sphere;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<float> ground_vertices;
  std::vector<int> ground_indices;
  std::unique_ptr<btTriangleIndexVertexArray> ground_array;
};

void ExpectSame(const Rig& a, const Rig& b, int step) {
  const auto& oa = a.world->getCollisionObjectArray();
  const auto& ob = b.world->getCollisionObjectArray();
  ASSERT_EQ(oa.size(), ob.size()) << "step " << step;
  for (int i = 0; i < oa.size(); ++i) {
    const btCollisionObject& x = *oa[i];
    const btCollisionObject& y = *ob[i];
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different here.
    EXPECT_EQ(0, std::memcmp(&x.getWorldTransform(), &y.getWorldTransform(), sizeof(btTransform)))
        << "step " << step << " object " << i;
    EXPECT_EQ(x.getActivationState(), y.getActivationState()) << "step " << step << " object " << i;
    EXPECT_EQ(x.getIslandTag(), y.getIslandTag()) << "step " << step << " object " << i;
    EXPECT_EQ(x.getCompanionId(), y.getCompanionId()) << "step " << step << " object " << i;
    EXPECT_EQ(x.getHitFraction(), y.getHitFraction()) << "step " << step << " object " << i;
    // The static boxes are plain collision objects, for which upcast gives null, so they have no
    // velocity to compare.
    if (const btRigidBody* rx = btRigidBody::upcast(&x)) {
      const btRigidBody* ry = btRigidBody::upcast(&y);
      EXPECT_EQ(0,
                std::memcmp(&rx->getLinearVelocity(), &ry->getLinearVelocity(), sizeof(btVector3)))
          << "step " << step << " object " << i;
    }
  }
  EXPECT_EQ(a.dispatcher.getNumManifolds(), b.dispatcher.getNumManifolds()) << "step " << step;
  // The pairs, in order: the solver meets the contacts in this order.
  btOverlappingPairCache* pa = a.broadphase->getOverlappingPairCache();
  btOverlappingPairCache* pb = b.broadphase->getOverlappingPairCache();
  ASSERT_EQ(pa->getNumOverlappingPairs(), pb->getNumOverlappingPairs()) << "step " << step;
  // Proxy addresses differ between the two worlds, so a pair is identified by its objects' places
  // in the world array.
  auto index = [](const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getWorldArrayIndex();
  };
  for (int i = 0; i < pa->getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& x = pa->getOverlappingPairArrayPtr()[i];
    const btBroadphasePair& y = pb->getOverlappingPairArrayPtr()[i];
    EXPECT_EQ(index(x.m_pProxy0), index(y.m_pProxy0)) << "step " << step << " pair " << i;
    EXPECT_EQ(index(x.m_pProxy1), index(y.m_pProxy1)) << "step " << step << " pair " << i;
  }
}

// Builds the same scene in both, and runs the same changes at the same steps.
void Build(Rig& r) {
  for (int i = 0; i < 40; ++i)
    r.AddStatic(btVector3(float(i % 8) * 3.f - 12.f, -0.5f, float(i / 8) * 3.f - 6.f),
                btVector3(1.5f, 0.5f, 1.5f));
  for (int i = 0; i < 6; ++i) r.AddBody(btVector3(float(i) * 1.3f - 4.f, 1.f + i, 0.f), 1.f, false);
  r.AddBody(btVector3(0.f, 0.4f, 5.f), 0.f, true);
  // Balls beside the bodies' row (pickups): the bodies land near them and are pushed past them.
  for (int i = 0; i < 6; ++i)
    r.AddStaticSphere(btVector3(float(i) * 1.3f - 4.3f, 0.3f + 0.1f * float(i), 0.9f), 0.35f);
  // A compound with a swept test, as a wreck's: Bullet's swept test passes compounds over.
  btRigidBody::upcast(r.objects[41].get())->setCcdMotionThreshold(0.01f);
}

void Change(Rig& r, int step) {
  btDiscreteDynamicsWorld& w = *r.world;
  if (step == 30) r.Remove(r.objects[3].get());  // a static goes: the list is reordered
  if (step == 45) r.AddStatic(btVector3(0.f, 3.f, 0.f), btVector3(2.f, 0.2f, 2.f));
  if (step == 60) r.AddBody(btVector3(2.f, 6.f, 1.f), 2.f, false);
  if (step == 200) r.Remove(r.objects[40].get());  // a resting body goes: its island wakes
  if (step == 300) r.AddSweptBox(btVector3(3.f, 8.f, 0.f));  // a convex body takes the test
  if (step == 250) {  // a static moves under the bodies, as a sync moves one
    btCollisionObject* o = r.objects[12].get();
    StepWorld::ClearSteady(o);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-3.f, -0.3f, 0.f)));
    w.updateSingleAabb(o);
  }
  // The kinematic body sweeps along the row, pushing bodies and waking them.
  btRigidBody* k = btRigidBody::upcast(r.objects[46].get());
  btTransform t = k->getWorldTransform();
  t.setOrigin(t.getOrigin() + btVector3(0.f, 0.f, step < 120 ? -0.05f : 0.f));
  k->setWorldTransform(t);
}

TEST(StepWorldTest, StepsExactlyAsBulletsOwnWorldWhileObjectsComeAndGoAndBodiesSleep) {
  Rig plain(false), narrowed(true);
  Build(plain);
  Build(narrowed);
  bool slept = false;
  for (int step = 0; step < 400; ++step) {
    Change(plain, step);
    Change(narrowed, step);
    // With zero substeps Bullet takes exactly one step of the given length and keeps no leftover
    // time, so both worlds advance equally.
    plain.world->stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
    narrowed.world->stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
    ExpectSame(plain, narrowed, step);
    // A failed ASSERT leaves only ExpectSame, so the loop has to stop itself. After the first
    // difference the later steps would just repeat it.
    if (::testing::Test::HasFailure()) return;
    // Looking at the plain world is enough, since the activation states have just been compared.
    // Static and kinematic objects are left out, so only a dynamic body counts as having slept.
    for (int i = 0; i < plain.world->getNumCollisionObjects(); ++i)
      slept |= plain.world->getCollisionObjectArray()[i]->getActivationState() == ISLAND_SLEEPING &&
               btRigidBody::upcast(plain.world->getCollisionObjectArray()[i]) &&
               !plain.world->getCollisionObjectArray()[i]->isStaticOrKinematicObject();
  }
  // Without a sleeper the test could pass while never comparing the worlds with a body at rest.
  EXPECT_TRUE(slept) << "the scene should let some body fall asleep";
}

// Boxes dropped onto a bumpy mesh, tumbling and sliding down it, pushed by a sweeping body, two of
// them hopping off and landing again: the mesh hands many triangles clear of a box to the pair
// test, which the narrowed world skips, and finds them in its leaf grid; a body clear of the mesh
// skips the pair's pass. Once with the mesh in the world frame, once turned and moved.
TEST(StepWorldTest, BoxesOnAMeshStepExactlyAsBulletsOwnWorld) {
  const btTransform poses[] = {
      btTransform::getIdentity(),
      btTransform(btQuaternion(btVector3(0.1f, 1.f, 0.05f).normalized(), 0.4f),
                  btVector3(0.7f, -0.2f, 1.3f))};
  for (const btTransform& pose : poses) {
    Rig plain(false), narrowed(true);
    for (Rig* r : {&plain, &narrowed}) {
      r->AddGround(16, 1.5f, pose);
      for (int i = 0; i < 8; ++i)
        r->AddBody(
            btVector3(float(i % 4) * 2.2f - 3.3f, 1.5f + 0.7f * float(i), float(i / 4) * 2.5f),
            1.f + 0.25f * float(i), false);
      r->AddBody(btVector3(-8.f, 0.6f, 1.f), 0.f, true);
    }
    for (int step = 0; step < 300; ++step) {
      for (Rig* r : {&plain, &narrowed}) {
        // Two bodies hop off the mesh and land again: clear of it, then above its box.
        if (step == 120 || step == 200)
          for (int i : {1, 2}) {
            btRigidBody* b = btRigidBody::upcast(r->objects[i].get());
            b->activate(true);
            b->setLinearVelocity(btVector3(0.f, 5.f, 0.f));
          }
        // Another is lifted off it slowly: its box parts from the mesh's a while before the pair
        // ends.
        if (step >= 100 && step < 160) {
          btRigidBody* b = btRigidBody::upcast(r->objects[4].get());
          btTransform t = b->getWorldTransform();
          t.setOrigin(t.getOrigin() + btVector3(0.f, 0.01f, 0.f));
          b->setWorldTransform(t);
          b->setLinearVelocity(btVector3(0, 0, 0));
          b->setAngularVelocity(btVector3(0, 0, 0));
          b->activate(true);
        }
        btRigidBody* k = btRigidBody::upcast(r->objects.back().get());
        btTransform t = k->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0.06f, 0.f, 0.f));
        k->setWorldTransform(t);
        r->world->stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
      }
      ExpectSame(plain, narrowed, step);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Every object's broadphase box, bit for bit.
void ExpectSameBoxes(const Rig& a, const Rig& b, int step) {
  const auto& oa = a.world->getCollisionObjectArray();
  const auto& ob = b.world->getCollisionObjectArray();
  ASSERT_EQ(oa.size(), ob.size()) << "step " << step;
  for (int i = 0; i < oa.size(); ++i) {
    const btBroadphaseProxy* x = oa[i]->getBroadphaseHandle();
    const btBroadphaseProxy* y = ob[i]->getBroadphaseHandle();
    ASSERT_TRUE(x && y) << "step " << step << " object " << i;
    EXPECT_EQ(0, std::memcmp(&x->m_aabbMin, &y->m_aabbMin, sizeof(btVector3)))
        << "step " << step << " object " << i;
    EXPECT_EQ(0, std::memcmp(&x->m_aabbMax, &y->m_aabbMax, sizeof(btVector3)))
        << "step " << step << " object " << i;
  }
}

// Traffic: kinematic bodies whose boxes the sync sets as it moves them, the step's refresh then
// finding nothing new. Some steps a car is moved again after its box was set, or its compound
// changes, or it stands still, or it is set twice: the step must still end with Bullet's boxes and
// pairs.
TEST(StepWorldTest, KinematicBoxesSetBeforeTheStepStepExactlyAsBulletsOwnWorld) {
  Rig plain(false), narrowed(true);
  for (Rig* r : {&plain, &narrowed}) {
    Build(*r);
    for (int i = 0; i < 3; ++i) r->AddBody(btVector3(-9.f, 0.4f, float(i) * 3.f - 3.f), 0.f, true);
  }
  const int first_car = int(plain.objects.size()) - 3;
  for (int step = 0; step < 240; ++step) {
    for (Rig* r : {&plain, &narrowed}) {
      for (int i = 0; i < 3; ++i) {
        btRigidBody* k = btRigidBody::upcast(r->objects[first_car + i].get());
        if ((step + i) % 7 == 0) continue;  // stands still: only the step touches its box
        btTransform t = k->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0.08f, 0.f, 0.01f * float(i)));
        k->setWorldTransform(t);
        r->SetBox(k);
        if ((step + i) % 5 == 0) {  // moved again after its box was set
          t.setOrigin(t.getOrigin() + btVector3(0.3f, 0.f, 0.f));
          k->setWorldTransform(t);
        }
        if ((step + i) % 11 == 0) r->SetBox(k);  // set twice in one step
        if ((step + i) % 13 == 0) {
          // Its centre of mass shifts: the child moves and the body frame is set again with it,
          // as the sync does.
          auto* compound = static_cast<btCompoundShape*>(k->getCollisionShape());
          btTransform child = compound->getChildTransform(0);
          child.setOrigin(child.getOrigin() + btVector3(0.f, 0.f, 0.2f));
          compound->updateChildTransform(0, child);
          btTransform frame = k->getWorldTransform();
          frame.setOrigin(frame.getOrigin() - frame.getBasis() * btVector3(0.f, 0.f, 0.2f));
          k->setWorldTransform(frame);
        }
      }
      r->world->stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
    }
    ExpectSame(plain, narrowed, step);
    ExpectSameBoxes(plain, narrowed, step);
    if (::testing::Test::HasFailure()) return;
  }
}

// Collects what a mesh's own box walk hands to a triangle callback.
struct Collect : btTriangleCallback {
  void processTriangle(btVector3* v, int part, int triangle) override {
    got.push_back({{v[0], v[1], v[2]}, part, triangle});
  }
  std::vector<StepMeshShape::Leaf> got;
};

TEST(StepMeshShapeTest, FindsTheTrianglesOfTheTreesOwnWalkInItsOrderAndKeepsItsBox) {
  // A bumpy grid of small triangles with two long slivers across it (each in many cells).
  std::vector<float> vertices;
  std::vector<int> indices;
  const int n = 24;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      vertices.insert(vertices.end(), {float(x) * 2.f - 24.f,
                                       0.4f * std::sin(float(x) * 0.9f) * std::cos(float(z) * 0.7f),
                                       float(z) * 2.f - 24.f});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  const int corner = 0, far = (n + 1) * (n + 1) - 1, side = n;
  indices.insert(indices.end(), {corner, far, side, side, far, corner + n * (n + 1)});
  btTriangleIndexVertexArray array(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                   int(vertices.size() / 3), vertices.data(),
                                   3 * int(sizeof(float)));
  StepMeshShape mesh(&array);
  ASSERT_EQ(StepMeshShape::Of(&mesh), &mesh);
  ASSERT_TRUE(mesh.Served());

  struct Case {
    const char* what;
    btVector3 lo, hi;
  };
  const Case cases[] = {
      {"a car-sized box on the ground", {-3.1f, -0.3f, 4.2f}, {1.7f, 0.6f, 8.9f}},
      {"a box across four cells", {-9.f, -0.5f, -9.f}, {1.f, 0.5f, 1.f}},
      {"a box above the ground: only the slivers' boxes reach it",
       {2.f, 0.45f, 2.f},
       {4.f, 1.f, 4.f}},
      {"a box well above everything", {-5.f, 3.f, -5.f}, {5.f, 4.f, 5.f}},
      {"a box past the mesh's edge, clamped onto it", {30.f, -1.f, -3.f}, {40.f, 1.f, 3.f}},
      {"a box covering the whole mesh", {-50.f, -5.f, -50.f}, {50.f, 5.f, 50.f}},
      {"a thin box on a cell border", {-0.01f, -1.f, 7.99f}, {0.01f, 1.f, 8.01f}},
  };
  // Its box as Bullet works it out, also when the pose it is asked for changes and comes back.
  const btTransform poses[] = {
      btTransform::getIdentity(),
      btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(3, 1, -2)),
      btTransform::getIdentity()};
  for (const btTransform& pose : poses) {
    btVector3 kept_min, kept_max, min, max;
    mesh.WorldAabb(pose, kept_min, kept_max);
    mesh.btBvhTriangleMeshShape::getAabb(pose, min, max);
    EXPECT_EQ(kept_min, min);
    EXPECT_EQ(kept_max, max);
  }
  for (const Case& k : cases) {
    Collect walk;
    mesh.processAllTriangles(&walk, k.lo, k.hi);
    std::vector<StepMeshShape::Leaf> grid;
    mesh.ForEachLeaf(k.lo, k.hi, [&](const StepMeshShape::Leaf& l) { grid.push_back(l); });
    ASSERT_EQ(grid.size(), walk.got.size()) << k.what;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      EXPECT_EQ(grid[i].part, walk.got[i].part) << k.what << " #" << i;
      EXPECT_EQ(grid[i].triangle, walk.got[i].triangle) << k.what << " #" << i;
      EXPECT_EQ(0, std::memcmp(grid[i].v, walk.got[i].v, sizeof(grid[i].v))) << k.what << " #" << i;
    }
  }
}

TEST(StepBoxTriangleTest, TellsTrianglesPlainlyOutOfReachApart) {
  const btBoxShape box(btVector3(1.f, 0.25f, 2.f));
  const btVector3 half = box.getHalfExtentsWithoutMargin();
  const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(5.f, 1.f, -3.f));
  struct Case {
    const char* what;
    btTransform box_pose;
    btVector3 a, b, c;  // in the box's frame
    bool apart;
  };
  const float below = -half.y();
  const Case cases[] = {
      {"a floor well below",
       turned,
       {-5, below - 0.5f, -5},
       {5, below - 0.5f, -5},
       {0, below - 0.5f, 5},
       true},
      {"a floor within reach",
       turned,
       {-5, below - 0.1f, -5},
       {5, below - 0.1f, -5},
       {0, below - 0.1f, 5},
       false},
      {"a floor cutting the box", turned, {-5, 0.f, -5}, {5, 0.f, -5}, {0, 0.f, 5}, false},
      {"beside the box along its turned side",
       turned,
       {half.x() + 0.5f, -1, -1},
       {half.x() + 0.5f, 1, -1},
       {half.x() + 0.6f, 0, 1},
       true},
      {"a steep wall off a corner, near only in the box's axes",
       turned,
       {half.x() + 0.05f, -1, half.z() + 0.05f},
       {half.x() + 0.05f, 1, half.z() + 0.05f},
       {half.x() + 1.f, 0, half.z() - 1.f},
       false},
      {"a sliver of no area far away", turned, {0, -9, 0}, {0, -9, 0}, {0, -9, 0}, true},
      // Off the box's edge along z: apart only across that edge and the triangle's near one.
      {"past a box edge, apart across the edges",
       turned,
       {half.x() + 1.f, half.y() - 0.4f, 0},
       {half.x() - 0.4f, half.y() + 1.f, 0},
       {half.x() + 1.f, half.y() + 1.f, 1},
       true},
      {"at a box edge, near across the edges",
       turned,
       {half.x() + 1.f, half.y() - 0.9f, 0},
       {half.x() - 0.9f, half.y() + 1.f, 0},
       {half.x() + 1.f, half.y() + 1.f, 1},
       false},
  };
  for (const Case& k : cases) {
    btTriangleShape triangle(k.box_pose * k.a, k.box_pose * k.b, k.box_pose * k.c);
    EXPECT_EQ(StepBoxTriangleAlgorithm::Apart(box, k.box_pose, triangle, btTransform::getIdentity(),
                                              0.2f),
              k.apart)
        << k.what;
    // The plane's part of the test alone tells the floor well below, and never a triangle near.
    const StepBoxTriangleAlgorithm::Reach reach =
        StepBoxTriangleAlgorithm::ReachAt(box, k.box_pose, btTransform::getIdentity(), 0.2f);
    btVector3 normal = (triangle.m_vertices1[1] - triangle.m_vertices1[0])
                           .cross(triangle.m_vertices1[2] - triangle.m_vertices1[0]);
    normal = normal.length() > 1e-6f ? normal.normalized() : btVector3(0, 0, 0);
    const bool off =
        StepBoxTriangleAlgorithm::OffPlane(reach, normal, normal.dot(triangle.m_vertices1[0]));
    EXPECT_TRUE(!off || k.apart) << k.what;
    EXPECT_TRUE(off || std::string(k.what) != "a floor well below");
  }
}

TEST(StepBoxSphereTest, TellsSpheresPlainlyOutOfReachApart) {
  const btBoxShape box(btVector3(1.f, 0.25f, 2.f));
  const btVector3 half = box.getHalfExtentsWithoutMargin();
  const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(5.f, 1.f, -3.f));
  struct Case {
    const char* what;
    btVector3 centre;  // in the box's frame
    bool apart;
  };
  const Case cases[] = {
      {"inside the box", {0.2f, 0.1f, -0.5f}, false},
      {"off a face by more than the reach", {half.x() + 0.3f, 0, 0}, true},
      {"off a face within the reach", {half.x() + 0.15f, 0, 0}, false},
      {"off a corner: each axis within, the diagonal beyond",
       {half.x() + 0.15f, half.y() + 0.15f, half.z() + 0.15f},
       true},
      {"off a corner within the reach", {half.x() + 0.1f, half.y() + 0.1f, half.z() + 0.1f}, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(StepBoxSphereAlgorithm::Apart(box, turned, turned * k.centre, 0.2f), k.apart)
        << k.what;
}

// A body's children moved together (its centre of mass shifted): the same child poses, tree
// boxes and compound box as Bullet's own child by child update.
TEST(StepCompoundShapeTest, ShiftsItsChildrenAsBulletsOwnUpdateDoes) {
  btBoxShape a(btVector3(0.9f, 0.4f, 2.1f)), b(btVector3(0.3f, 0.3f, 0.3f));
  btSphereShape c(0.25f);
  btCompoundShape plain(true, 4);
  StepCompoundShape ours(true, 4);
  for (btCompoundShape* shape : {&plain, static_cast<btCompoundShape*>(&ours)}) {
    shape->addChildShape(btTransform(btQuaternion(0.f, 0.1f, 0.f), btVector3(0.1f, 0.2f, -0.3f)),
                         &a);
    shape->addChildShape(btTransform(btQuaternion(0.3f, 0.f, 0.2f), btVector3(0.f, 0.9f, 1.1f)),
                         &b);
    shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.4f, 0.f, -1.7f)),
                         &c);
  }
  for (const btVector3& offset :
       {btVector3(0.013f, 0.f, 0.f), btVector3(-0.2f, 0.05f, 0.31f), btVector3(1e-7f, 0.f, 0.f)}) {
    for (int i = 0; i < plain.getNumChildShapes(); ++i) {
      btTransform t = plain.getChildTransform(i);
      t.setOrigin(t.getOrigin() - offset);
      plain.updateChildTransform(i, t, false);
    }
    plain.recalculateLocalAabb();
    ours.ShiftChildren(offset);
    for (int i = 0; i < plain.getNumChildShapes(); ++i) {
      EXPECT_EQ(0, std::memcmp(&plain.getChildTransform(i), &ours.getChildTransform(i),
                               sizeof(btTransform)));
      const btDbvtVolume& x = plain.getChildList()[i].m_node->volume;
      const btDbvtVolume& y = ours.getChildList()[i].m_node->volume;
      EXPECT_EQ(0, std::memcmp(&x, &y, sizeof(btDbvtVolume)));
    }
    const btTransform pose(btQuaternion(0.2f, 0.4f, 0.1f), btVector3(10.f, 2.f, -3.f));
    btVector3 min0, max0, min1, max1;
    plain.getAabb(pose, min0, max0);
    ours.getAabb(pose, min1, max1);
    EXPECT_EQ(min0, min1);
    EXPECT_EQ(max0, max1);
  }
}

// Whether Bullet's own box-box test finds the boxes touching (a point at or below zero distance).
bool BulletFindsTouching(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                         const btTransform& tb) {
  struct Result : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      touching |= depth <= 0;
    }
    bool touching = false;
  } result;
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btBoxBoxDetector(&a, &b).getClosestPoints(input, result, nullptr);
  return result.touching;
}

TEST(StepTriggerBoxTest, TellsOverlappingBoxesAsBulletsBoxTestDoes) {
  const btBoxShape car(btVector3(0.9f, 0.25f, 2.1f));
  const btBoxShape gate(btVector3(6.f, 3.f, 0.5f));
  const btQuaternion level = btQuaternion::getIdentity();
  const btQuaternion turned(btVector3(0, 1, 0), SIMD_PI / 4);
  const btQuaternion tipped = btQuaternion(btVector3(1, 0, 0), SIMD_PI / 4) * turned;
  struct Case {
    const char* what;
    btQuaternion car_turn;
    btVector3 car_at;
    bool overlap;
  };
  const Case cases[] = {
      {"well in front of the gate", level, {0, 0, -4}, false},
      {"in the gate", level, {1, 0.5f, 0.2f}, true},
      {"nose just into the gate", level, {0, 0, -2.5f}, true},
      {"nose just short of it, margins apart", level, {0, 0, -2.75f}, false},
      {"turned, a corner in", turned, {0, 0, -2.0f}, true},
      {"turned, the corner short of it", turned, {0, 0, -2.7f}, false},
      {"tipped over an edge, apart only across the edges", tipped, {6.7f, 3.7f, 0}, false},
      {"tipped over an edge, crossing it", tipped, {6.2f, 3.2f, 0}, true},
      {"wholly inside a big zone", turned, {0, 0, 0}, true},
  };
  for (const Case& k : cases) {
    const btTransform tc(k.car_turn, k.car_at), tg(level, btVector3(0, 0, 0));
    btScalar depth = 0;
    const bool overlap = StepTriggerBoxAlgorithm::Overlap(
        car.getHalfExtentsWithMargin(), tc, gate.getHalfExtentsWithMargin(), tg, depth);
    EXPECT_EQ(overlap, k.overlap) << k.what;
    EXPECT_EQ(BulletFindsTouching(car, tc, gate, tg), k.overlap) << k.what << " (Bullet's test)";
    EXPECT_TRUE(!overlap || depth >= 0) << k.what;
  }
}

// Drives a body through a gate (a trigger box), comparing its points with the overlap.
void DriveThroughGate(bool turned) {
  Rig narrowed(true);
  StepTriggerBoxAlgorithm::Register(narrowed.dispatcher, narrowed.config);
  narrowed.world->setGravity(btVector3(0, 0, 0));
  btCollisionObject* gate = narrowed.AddStatic(btVector3(0, 0, 0), btVector3(3.f, 2.f, 0.5f));
  gate->setCollisionFlags(gate->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (turned) {
    gate->setWorldTransform(
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(0, 0, 0)));
    StepWorld::ClearSteady(gate);
    narrowed.world->updateSingleAabb(gate);
  }
  btRigidBody* car = narrowed.AddBody(btVector3(0, 0, -4.f), 1.f, false);
  if (turned)
    car->setWorldTransform(
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.8f), btVector3(0, 0, -4.f)));
  car->setActivationState(DISABLE_DEACTIVATION);
  car->setLinearVelocity(btVector3(0, 0, 5.f));
  const btBoxShape& gate_box = *static_cast<const btBoxShape*>(gate->getCollisionShape());
  const auto* compound = static_cast<const btCompoundShape*>(car->getCollisionShape());
  const btBoxShape& car_box = *static_cast<const btBoxShape*>(compound->getChildShape(0));
  int inside = 0;
  for (int step = 0; step < 80; ++step) {
    // The step tests the pose it starts from.
    const btTransform car_pose = car->getWorldTransform() * compound->getChildTransform(0);
    narrowed.world->stepSimulation(1.f / 50.f, 0, 1.f / 50.f);
    const bool overlapping =
        BulletFindsTouching(car_box, car_pose, gate_box, gate->getWorldTransform());
    int points = 0;
    for (int m = 0; m < narrowed.dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = narrowed.dispatcher.getManifoldByIndexInternal(m);
      if (manifold->getBody0() == gate || manifold->getBody1() == gate)
        points += manifold->getNumContacts();
    }
    EXPECT_EQ(points > 0, overlapping) << "step " << step;
    inside += overlapping;
  }
  EXPECT_GT(inside, 0) << "the body should pass through the gate";
}

// A body driving through a trigger box: its pair holds a point exactly on the steps the boxes
// overlap, and the pair between two solid boxes still gets Bullet's own contacts.
TEST(StepTriggerBoxTest, ATriggerPairHoldsAPointWhileTheBoxesOverlap) {
  // Also with both turned across each other: their boxes in the world then meet well before and
  // after the boxes themselves overlap.
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "straight");
    DriveThroughGate(turned);
  }
}

}  // namespace
}  // namespace engine::physics_detail
