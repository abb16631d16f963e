#include "platform/physics/physics_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/guarded_call.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/ray_regions.h"
#include "platform/physics/ray_shapes.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_ray_index.h"
#include "platform/physics/step_compound.h"
#include "platform/physics/step_world.h"
#include "platform/physics/wheel_collider.h"

namespace engine {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::Owner;
using physics_detail::OwnerKind;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little beyond contact).
constexpr float kContactOffset = 0.01f;
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
constexpr float kMinMass = 1e-7f;
// A ray whose box is this thin (second-largest side, m) tests mesh triangles by box overlap
// instead of walking the tree ray by node.
constexpr float kSlenderRay = 2.f;

bool Slender(const btVector3& d) {
  const float x = std::fabs(float(d.x())), y = std::fabs(float(d.y())), z = std::fabs(float(d.z()));
  const float middle = std::max(std::min(x, y), std::min(std::max(x, y), z));
  return middle <= kSlenderRay;
}

Owner* OwnerOf(const btCollisionObject* o) {
  return static_cast<Owner*>(o->getUserPointer());
}

// The collider behind one child (compound index) of a collision object.
Collider* ColliderAt(const Owner& o, int index) {
  if (o.kind != OwnerKind::Body) return o.collider;
  const auto& children = o.body->State()->children;
  if (children.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(children.size())) return children[index];
  return children.front();
}

bool LayerInMask(int layer, int mask) {
  return ((mask >> (layer & 31)) & 1) != 0;
}

// Per-contact material mix, by the colliders' combine modes.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                      int index0, const btCollisionObjectWrapper* w1, int part1, int index1) {
  static const PhysicMaterial kDefault;
  // The wrapper holds the one triangle touched; its object holds the whole mesh.
  auto is_mesh = [](const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getCollisionShape()->getShapeType() ==
           TRIANGLE_MESH_SHAPE_PROXYTYPE;
  };
  if (is_mesh(w0))
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
  else if (is_mesh(w1))
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  const Owner* o0 = OwnerOf(w0->getCollisionObject());
  const Owner* o1 = OwnerOf(w1->getCollisionObject());
  if (!o0 || !o1) return false;
  const Collider* c0 = ColliderAt(*o0, index0);
  const Collider* c1 = ColliderAt(*o1, index1);
  const PhysicMaterial& m0 = c0 && c0->Material() ? *c0->Material() : kDefault;
  const PhysicMaterial& m1 = c1 && c1->Material() ? *c1->Material() : kDefault;
  cp.m_combinedFriction =
      std::max(0.f, PhysicMaterial::Combine(m0.dynamicFriction, m0.frictionCombine,
                                            m1.dynamicFriction, m1.frictionCombine));
  cp.m_combinedRestitution = std::clamp(
      PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine),
      0.f, 1.f);
  return true;
}

struct PairKey {
  std::uint64_t a = 0, b = 0;  // collider instance ids, a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct PairContact {
  glm::vec3 point, normal_on_b;  // normal points from b toward a
  float separation;
  float impulse;
};

struct Pair {
  PairKey key;
  Ref<Collider> a, b;
  bool trigger = false;
  std::vector<PairContact> contacts;
};

enum class ContactPhase { Enter, Stay, Exit };
struct ContactEvent {
  ContactPhase phase;
  const Pair* pair;
};

void Receivers(Collider& c, std::vector<Component*>& out) {
  out.clear();
  for (const auto& comp : c.gameObject().Components()) out.push_back(comp.get());
  if (Rigidbody* body = c.attachedRigidbody())
    if (&body->gameObject() != &c.gameObject())
      for (const auto& comp : body->gameObject().Components()) out.push_back(comp.get());
}

glm::vec3 PreVelocityAt(const Collider& c, const glm::vec3& point) {
  Rigidbody* body = c.attachedRigidbody();
  if (!body) return glm::vec3(0.f);
  const BodyState& s = *body->State();
  return s.pre_velocity + glm::cross(s.pre_angular, point - body->WorldCenterOfMass());
}

}  // namespace

struct PhysicsSystem::Impl : btOverlapFilterCallback {
  PhysicsSystem* self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  physics_detail::TrackedBroadphase broadphase;
  physics_detail::RayRegions ray_regions{broadphase};
  physics_detail::StaticRayIndex ray_index{broadphase};
  btSequentialImpulseConstraintSolver solver;
  physics_detail::StepWorld world{&dispatcher, &broadphase, &solver, &config};

  std::array<std::uint32_t, kLayerCount> ignore{};
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> singles;  // colliders with their own collision object
  // Singles that follow a body or are controllers, in singles order: the only ones a sync has to
  // look at while no static collider's transform or any layer changed.
  std::vector<Collider*> moving;
  bool singles_changed = true;
  unsigned long long seen_moves = 0, seen_layers = 0;
  std::vector<Collider*> rebuild;  // scratch of Sync
  std::vector<WheelCollider*> wheels;
  std::vector<Pair> pairs;  // touching after the last step, sorted by key
  bool sync_needed = true;
  // Scratch of a step, kept so a step allocates nothing once the race has warmed up.
  std::vector<char> probed;
  std::vector<Pair> gathered;  // the pairs of this step, up to `used`; the rest are spares
  std::vector<ContactEvent> events;
  std::vector<Component*> receivers;
  Collision collision;

  explicit Impl(PhysicsSystem* s) : self(s) {
    world.setGravity(btVector3(0, 0, 0));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    world.getDispatchInfo().m_allowedCcdPenetration = 0.f;
    physics_detail::StepCompoundAlgorithm::Register(dispatcher, config);
    gContactAddedCallback = &CombineMaterials;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Owner* a = OwnerOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Owner* b = OwnerOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;  // query objects
    if (a->body && a->body == b->body) return false;
    if ((ignore[a->layer & 31] >> (b->layer & 31)) & 1u) return false;
    if (a->dynamic || b->dynamic) return true;
    return (a->trigger || b->trigger) && (a->mobile || b->mobile);
  }

  // ------------------------------------------------------------------ shapes

  std::unique_ptr<btCollisionShape> BuildShape(Collider& c, ColliderState& s, bool dynamic_body) {
    const ColliderShape d = c.Shape();
    const glm::vec3 scale = c.transform().LossyScale();
    s.scale = scale;
    s.offset = d.center * scale;
    const glm::vec3 abs_scale = glm::abs(scale);
    switch (d.kind) {
      case ColliderShape::Kind::Box: {
        const glm::vec3 half = glm::max(glm::abs(d.size * scale) * 0.5f, glm::vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
        return box;
      }
      case ColliderShape::Kind::Sphere: {
        const float r =
            std::max(d.radius * std::max({abs_scale.x, abs_scale.y, abs_scale.z}), 1e-4f);
        return std::make_unique<btSphereShape>(r);
      }
      case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        float radial = 0.f;
        for (int i = 0; i < 3; ++i)
          if (i != axis) radial = std::max(radial, abs_scale[i]);
        const float r = std::max(d.radius * radial, 1e-4f);
        const float h = std::max(d.height * abs_scale[axis] - 2.f * r, 0.f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
      }
      case ColliderShape::Kind::Mesh: {
        s.offset = glm::vec3(0.f);
        if (!d.mesh || d.mesh->vertices.empty() || d.mesh->indices.size() < 3) return nullptr;
        const Mesh& m = *d.mesh;
        if (d.convex || dynamic_body) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (const glm::vec3& v : m.vertices) hull->addPoint(ToBt(v * scale), false);
          hull->recalcLocalAabb();
          return hull;
        }
        s.mesh_vertices.clear();
        s.mesh_vertices.reserve(m.vertices.size() * 3);
        for (const glm::vec3& v : m.vertices) {
          const glm::vec3 p = v * scale;
          s.mesh_vertices.insert(s.mesh_vertices.end(), {p.x, p.y, p.z});
        }
        const int vcount = static_cast<int>(m.vertices.size());
        s.mesh_indices.clear();
        s.mesh_indices.reserve(m.indices.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
          const std::uint32_t i0 = m.indices[i], i1 = m.indices[i + 1], i2 = m.indices[i + 2];
          if (i0 >= std::uint32_t(vcount) || i1 >= std::uint32_t(vcount) ||
              i2 >= std::uint32_t(vcount)) {
            Log::Errorf("mesh '{}' on '{}': triangle {} indexes past the {} vertices; skipped",
                        m.name, c.transform().Path(), i / 3, vcount);
            continue;
          }
          s.mesh_indices.insert(s.mesh_indices.end(), {int(i0), int(i1), int(i2)});
        }
        if (s.mesh_indices.empty()) return nullptr;
        s.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.mesh_indices.size() / 3), s.mesh_indices.data(),
            3 * int(sizeof(int)), vcount, s.mesh_vertices.data(), 3 * int(sizeof(btScalar)));
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(s.mesh_array.get(), true);
        // Without this a body sliding over the seam of two triangles (where a ramp's slope
        // changes) can meet the seam as a wall facing backwards, and stop dead.
        s.triangle_info = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(mesh.get(), s.triangle_info.get());
        return mesh;
      }
    }
    return nullptr;
  }

  btTransform SinglePose(Collider& c, const ColliderState& s) const {
    const Transform& t = c.transform();
    const glm::quat r = t.Rotation();
    return btTransform(ToBt(r), ToBt(t.Position() + r * s.offset));
  }

  // ------------------------------------------------------------------ singles

  void AddSingle(Collider& c) {
    ColliderState& s = *c.State();
    auto* controller = dynamic_cast<CharacterController*>(&c);
    Rigidbody* body = controller ? nullptr : FindBody(c);
    s.body = body;
    s.shape = BuildShape(c, s, false);
    s.owner = Owner{};
    s.owner.kind = controller ? OwnerKind::Controller : OwnerKind::Single;
    s.owner.collider = &c;
    s.owner.body = body;
    s.owner.layer = c.gameObject().Layer();
    s.owner.trigger = c.IsTrigger();
    s.owner.dynamic = body && !body->IsKinematic();
    s.owner.mobile = body != nullptr || controller != nullptr;
    s.object = std::make_unique<btCollisionObject>();
    if (s.shape) {
      s.object->setCollisionShape(s.shape.get());
    } else {
      static btEmptyShape empty;
      s.object->setCollisionShape(&empty);
    }
    s.object->setUserPointer(&s.owner);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (controller) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      s.object->setActivationState(DISABLE_DEACTIVATION);
      s.shape_key[0] = controller->height;
      s.shape_key[1] = controller->radius;
      s.shape_key[2] = controller->center.x;
      s.shape_key[3] = controller->center.y;
      s.shape_key[4] = controller->center.z;
    } else if (body) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // follows its body, never solved
      s.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    s.object->setCollisionFlags(flags);
    s.object->setWorldTransform(SinglePose(c, s));
    s.pos = c.transform().Position();
    s.rot = c.transform().Rotation();
    world.addCollisionObject(s.object.get());
    singles.push_back(&c);
    singles_changed = true;
    if (!body && !controller) {
      c.transform().AddWatch();
      s.watched = true;
    }
  }

  // Sleeping bodies near geometry that moved or went away wake up, so none hangs in the air.
  void WakeAround(btCollisionObject* o) {
    if (!o->getBroadphaseHandle()) return;
    const btVector3 mn = o->getBroadphaseHandle()->m_aabbMin - btVector3(0.1f, 0.1f, 0.1f);
    const btVector3 mx = o->getBroadphaseHandle()->m_aabbMax + btVector3(0.1f, 0.1f, 0.1f);
    for (Rigidbody* rb : bodies) {
      btRigidBody* body = rb->State()->rb.get();
      if (body->getActivationState() != ISLAND_SLEEPING || !body->getBroadphaseHandle()) continue;
      const btBroadphaseProxy* p = body->getBroadphaseHandle();
      if (TestAabbAgainstAabb2(mn, mx, p->m_aabbMin, p->m_aabbMax)) body->activate(true);
    }
  }

  void RemoveSingle(Collider& c) {
    ColliderState& s = *c.State();
    if (s.object) {
      if (!s.body) WakeAround(s.object.get());
      world.removeCollisionObject(s.object.get());
      s.object.reset();
    }
    s.shape.reset();
    s.mesh_array.reset();
    std::erase(singles, &c);
    singles_changed = true;
    if (s.watched) {
      c.transform().RemoveWatch();
      s.watched = false;
    }
  }

  // The nearest enabled body above (or on) the collider's object.
  Rigidbody* FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
      for (const auto& comp : t->gameObject().Components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) return rb->State()->rb ? rb : nullptr;
    }
    return nullptr;
  }

  // ------------------------------------------------------------------ bodies

  void AddBody(Rigidbody& rb) {
    BodyState& s = *rb.State();
    s.system = self;
    if (!(rb.Mass() >= kMinMass)) {
      Log::Warningf("Rigidbody on '{}': mass {} is not positive; using {}", rb.transform().Path(),
                    rb.Mass(), kMinMass);
      rb.SetMass(kMinMass);
    }
    s.compound = std::make_unique<btCompoundShape>(true, 4);
    s.owner = Owner{};
    s.owner.kind = OwnerKind::Body;
    s.owner.body = &rb;
    s.owner.layer = rb.gameObject().Layer();
    s.owner.dynamic = !rb.IsKinematic();
    s.owner.mobile = true;
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, s.compound.get());
    s.rb = std::make_unique<btRigidBody>(info);
    s.rb->setUserPointer(&s.owner);
    s.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    s.rb->setDamping(0.f, 0.f);
    s.rb->setFlags(s.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    s.rb->setGravity(btVector3(0, 0, 0));
    s.pos = rb.transform().Position();
    s.rot = rb.transform().Rotation();
    s.laid_out_com = rb.CenterOfMass();
    bodies.push_back(&rb);
    // Colliders below that were static until now move into the body.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
      ColliderState& cs = *c->State();
      if (!cs.system || dynamic_cast<CharacterController*>(c)) continue;
      if (FindBody(*c) != &rb) continue;
      DetachCollider(*c);
      AttachCollider(*c);
    }
    LayoutBody(rb);
    ApplyBodyFlags(rb);
    world.addRigidBody(s.rb.get());
  }

  void RemoveBody(Rigidbody& rb) {
    BodyState& s = *rb.State();
    if (!s.rb) return;
    world.removeRigidBody(s.rb.get());
    std::erase(bodies, &rb);
    std::vector<Collider*> moved = s.children;
    for (Collider* c : singles)
      if (c->State()->body == &rb) moved.push_back(c);
    s.children.clear();
    s.rb.reset();
    s.compound.reset();
    s.system = nullptr;
    // Its colliders stay behind as static geometry.
    for (Collider* c : moved) {
      DetachCollider(*c);
      AttachCollider(*c);
    }
  }

  // Places a registered collider: into its body's compound, or on an object of its own.
  void AttachCollider(Collider& c) {
    ColliderState& s = *c.State();
    s.system = self;
    Rigidbody* body = dynamic_cast<CharacterController*>(&c) ? nullptr : FindBody(c);
    if (body && !c.IsTrigger()) {
      s.body = body;
      s.shape = BuildShape(c, s, !body->IsKinematic());
      body->State()->children.push_back(&c);
      s.child_index = -1;
      if (!s.shape) return;  // an empty mesh: nothing to collide with
      LayoutBody(*body);
    } else {
      AddSingle(c);
    }
  }

  void DetachCollider(Collider& c) {
    ColliderState& s = *c.State();
    if (s.object) {
      RemoveSingle(c);
    } else if (s.body) {
      Rigidbody* body = s.body;
      std::erase(body->State()->children, &c);
      s.shape.reset();
      s.mesh_array.reset();
      if (body->State()->rb) LayoutBody(*body);
    }
    s.body = nullptr;
    s.child_index = -1;
  }

  // Rebuilds the body's compound from its colliders, around the centre of mass.
  void LayoutBody(Rigidbody& rb) {
    BodyState& s = *rb.State();
    if (!s.compound) return;
    while (s.compound->getNumChildShapes() > 0) s.compound->removeChildShapeByIndex(0);
    const glm::vec3 com = rb.CenterOfMass();
    const glm::mat4 to_body = rb.transform().WorldToLocal();
    const glm::quat body_rot = rb.transform().Rotation();
    const glm::vec3 body_scale = rb.transform().LossyScale();
    std::erase_if(s.children, [](Collider* c) { return !c->State()->shape; });
    for (size_t i = 0; i < s.children.size(); ++i) {
      Collider& c = *s.children[i];
      ColliderState& cs = *c.State();
      // Pose of the collider in the body's unscaled frame.
      const glm::vec3 world_center =
          c.transform().Position() + c.transform().Rotation() * cs.offset;
      const glm::vec3 local = glm::vec3(to_body * glm::vec4(world_center, 1.f)) * body_scale;
      const glm::quat rot = glm::inverse(body_rot) * c.transform().Rotation();
      cs.child_index = static_cast<int>(i);
      s.compound->addChildShape(btTransform(ToBt(rot), ToBt(local - com)), cs.shape.get());
    }
    s.laid_out_com = com;
    s.compound->recalculateLocalAabb();
    UpdateMass(rb);
    // The body frame sits at the centre of mass.
    const glm::vec3 p = rb.transform().Position();
    const glm::quat q = rb.transform().Rotation();
    btTransform t(ToBt(q), ToBt(p + q * com));
    s.rb->setWorldTransform(t);
    s.rb->setInterpolationWorldTransform(t);
    if (s.rb->getBroadphaseHandle()) world.updateSingleAabb(s.rb.get());
  }

  void UpdateMass(Rigidbody& rb) {
    BodyState& s = *rb.State();
    const float m = rb.Mass();
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);
    if (s.compound->getNumChildShapes() > 0) s.compound->calculateLocalInertia(m, inertia);
    for (int i = 0; i < 3; ++i)
      if (!(inertia[i] > 1e-9f)) inertia[i] = 1e-9f;
    s.inv_inertia_local = glm::vec3(1.f / inertia.x(), 1.f / inertia.y(), 1.f / inertia.z());
    if (rb.IsKinematic())
      s.rb->setMassProps(0.f, btVector3(0, 0, 0));
    else
      s.rb->setMassProps(m, inertia);
    s.rb->updateInertiaTensor();
    ApplyFactors(rb);
  }

  void ApplyFactors(Rigidbody& rb) {
    const int c = rb.Constraints();
    auto free = [c](int bit) { return (c & bit) ? 0.f : 1.f; };
    BodyState& s = *rb.State();
    s.rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
    s.rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
  }

  void ApplyBodyFlags(Rigidbody& rb) {
    BodyState& s = *rb.State();
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.IsKinematic()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      s.rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
      s.rb->forceActivationState(ACTIVE_TAG);
      s.rb->setDeactivationTime(0.f);
    }
    s.rb->setCollisionFlags(flags);
    s.owner.dynamic = !rb.IsKinematic();
    if (rb.DetectionMode() != CollisionDetectionMode::Discrete && !rb.IsKinematic()) {
      btVector3 mn, mx;
      s.compound->getAabb(btTransform::getIdentity(), mn, mx);
      const float r = std::max(0.05f, 0.25f * float((mx - mn).length()) * 0.5f);
      s.rb->setCcdMotionThreshold(r);
      s.rb->setCcdSweptSphereRadius(r);
    } else {
      s.rb->setCcdMotionThreshold(0.f);
    }
    UpdateMass(rb);
    for (Collider* c : singles) {
      ColliderState& cs = *c->State();
      if (cs.body == &rb) cs.owner.dynamic = s.owner.dynamic;
    }
  }

  // Re-adds an object so the broadphase filters its pairs again.
  void Refilter(btCollisionObject* o) {
    physics_detail::StepWorld::ClearSteady(o);  // a new proxy starts from the bare box
    if (auto* rb = btRigidBody::upcast(o)) {
      world.removeRigidBody(rb);
      world.addRigidBody(rb);
    } else {
      world.removeCollisionObject(o);
      world.addCollisionObject(o);
    }
  }

  // ------------------------------------------------------------------ stepping

  void Sync() {
    sync_needed = false;
    for (Rigidbody* rb : bodies) SyncBody(*rb);
    const unsigned long long moves = Transform::WatchedChanges();
    const unsigned long long layers = GameObject::LayerChanges();
    const bool all = singles_changed || moves != seen_moves || layers != seen_layers;
    if (all) {
      seen_moves = moves;
      seen_layers = layers;
      singles_changed = false;
      moving.clear();
      for (Collider* c : singles)
        if (!c->State()->watched) moving.push_back(c);
    }
    rebuild.clear();
    for (Collider* c : all ? singles : moving)
      if (!SyncSingle(*c)) rebuild.push_back(c);
    if (rebuild.empty()) return;
    const std::vector<Collider*> pending = std::move(rebuild);
    rebuild.clear();
    for (Collider* c : pending) Rebuild(*c);
  }

  void SyncBody(Rigidbody& rb) {
    BodyState& s = *rb.State();
    Transform& t = rb.transform();
    if (rb.gameObject().Layer() != s.owner.layer) {
      s.owner.layer = rb.gameObject().Layer();
      Refilter(s.rb.get());
    }
    bool kinematic_move = false;
    if (s.move_position || s.move_rotation) {
      const glm::vec3 p = s.move_position ? s.move_target_pos : t.Position();
      const glm::quat q = s.move_rotation ? s.move_target_rot : t.Rotation();
      s.move_position = s.move_rotation = false;
      t.SetPose(p, q);
      kinematic_move = rb.IsKinematic();
      if (!rb.IsKinematic()) s.pos = p + glm::vec3(1.f);  // forces the teleport below
    }
    const glm::vec3 p = t.Position();
    const glm::quat q = t.Rotation();
    const glm::vec3 com = rb.CenterOfMass();
    const bool moved = p != s.pos || q != s.rot;
    if (com != s.laid_out_com) {
      // Shift the compound so the body frame stays on the centre of mass; the body keeps the
      // velocity of its material points.
      const glm::vec3 delta = q * (com - s.laid_out_com);
      btCompoundShape& cmp = *s.compound;
      for (int i = 0; i < cmp.getNumChildShapes(); ++i) {
        btTransform ct = cmp.getChildTransform(i);
        ct.setOrigin(ct.getOrigin() - ToBt(com - s.laid_out_com));
        cmp.updateChildTransform(i, ct, false);
      }
      cmp.recalculateLocalAabb();
      s.laid_out_com = com;
      s.velocity += glm::cross(s.angular, delta);
      if (!moved) {
        btTransform bt = s.rb->getWorldTransform();
        bt.setOrigin(ToBt(p + q * com));
        s.rb->setWorldTransform(bt);
        s.rb->setInterpolationWorldTransform(bt);
      }
    }
    if (moved) {
      const btTransform bt(ToBt(q), ToBt(p + q * com));
      s.rb->setWorldTransform(bt);
      if (!kinematic_move) {
        s.rb->setInterpolationWorldTransform(bt);
        if (!rb.IsKinematic()) rb.WakeUp();
      }
      s.pos = p;
      s.rot = q;
      world.updateSingleAabb(s.rb.get());
    }
  }

  // False when the shape must be rebuilt (the caller does it after the walk).
  bool SyncSingle(Collider& c) {
    ColliderState& s = *c.State();
    Transform& t = c.transform();
    const int layer = c.gameObject().Layer();
    if (layer != s.owner.layer) {
      s.owner.layer = layer;
      Refilter(s.object.get());
    }
    if (s.owner.kind == OwnerKind::Controller) {  // set from the collider's type on attach
      const auto* cc = static_cast<const CharacterController*>(&c);
      const float key[5] = {cc->height, cc->radius, cc->center.x, cc->center.y, cc->center.z};
      if (!std::equal(key, key + 5, s.shape_key)) return false;
    }
    // Most singles are the static track: skip them in one compare while they stay put.
    const unsigned long long version = t.PoseVersion();
    if (version == s.pose_version) return true;
    if (t.LossyScale() != s.scale) return false;
    s.pose_version = version;
    const glm::vec3 p = t.Position();
    const glm::quat q = t.Rotation();
    if (p == s.pos && q == s.rot) return true;
    s.pos = p;
    s.rot = q;
    if (!s.body) WakeAround(s.object.get());
    physics_detail::StepWorld::ClearSteady(s.object.get());
    broadphase.Moved(*s.object);
    s.object->setWorldTransform(SinglePose(c, s));
    world.updateSingleAabb(s.object.get());
    if (!s.body) WakeAround(s.object.get());
    return true;
  }

  void Rebuild(Collider& c) {
    ColliderState& s = *c.State();
    if (!s.system) return;
    DetachCollider(c);
    AttachCollider(c);
  }

  void StepWheels(float dt) {
    if (wheels.empty()) return;
    for (Rigidbody* rb : bodies) rb->State()->grounded_wheels = 0;
    probed.assign(wheels.size(), 0);
    for (size_t i = 0; i < wheels.size(); ++i) {
      WheelCollider& w = *wheels[i];
      if (!w.attachedRigidbody()) w.FindBody();
      Rigidbody* rb = w.attachedRigidbody();
      if (!rb || !rb->State()->rb) continue;
      if (rb->IsSleeping()) {
        if (w.motorTorque == 0.f) continue;
        rb->WakeUp();
      }
      probed[i] = 1;
      if (w.Probe(dt)) ++rb->State()->grounded_wheels;
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
      WheelCollider& w = *wheels[i];
      Rigidbody* rb = w.attachedRigidbody();
      if (probed[i] && !rb->IsKinematic())
        w.ApplyForces(dt, rb->State()->grounded_wheels);
      else if (!rb || !rb->IsSleeping())
        w.SpinFree(dt);
    }
  }

  void Integrate(Rigidbody& rb, float dt) {
    BodyState& s = *rb.State();
    if (rb.IsKinematic() || rb.IsSleeping()) {
      rb.force_ = rb.torque_ = rb.impulse_ = rb.angular_impulse_ = glm::vec3(0.f);
      rb.accel_ = rb.angular_accel_ = rb.vel_change_ = rb.ang_vel_change_ = glm::vec3(0.f);
      s.pre_velocity = s.velocity;
      s.pre_angular = s.angular;
      return;
    }
    const float m = rb.Mass();
    const glm::mat3 inv_i = rb.InverseInertiaWorld();
    glm::vec3 v = s.velocity + (rb.force_ / m + rb.accel_) * dt + rb.impulse_ / m + rb.vel_change_;
    if (rb.UseGravity()) v += gravity * dt;
    glm::vec3 w = s.angular + inv_i * (rb.torque_ * dt + rb.angular_impulse_) +
                  rb.angular_accel_ * dt + rb.ang_vel_change_;
    // A negative drag speeds the body up (the game uses one on ramps); the divisor stays above
    // one half so no value can stop time or turn the velocity round.
    v /= std::max(1.f + rb.Drag() * dt, 0.5f);
    w /= std::max(1.f + rb.AngularDrag() * dt, 0.5f);
    const int c = rb.Constraints();
    for (int axis = 0; axis < 3; ++axis) {
      if (c & (RigidbodyConstraints::FreezePositionX << axis)) v[axis] = 0.f;
      if (c & (RigidbodyConstraints::FreezeRotationX << axis)) w[axis] = 0.f;
    }
    const float wl = glm::length(w);
    if (wl > rb.MaxAngularVelocity() && wl > 0.f) w *= rb.MaxAngularVelocity() / wl;
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angular_impulse_ = glm::vec3(0.f);
    rb.accel_ = rb.angular_accel_ = rb.vel_change_ = rb.ang_vel_change_ = glm::vec3(0.f);
    s.pre_velocity = v;
    s.pre_angular = w;
    s.rb->setLinearVelocity(ToBt(v));
    s.rb->setAngularVelocity(ToBt(w));
  }

  void WriteBack(Rigidbody& rb) {
    BodyState& s = *rb.State();
    if (rb.IsSleeping()) {
      s.velocity = s.angular = glm::vec3(0.f);
      return;
    }
    s.velocity = ToGlm(s.rb->getLinearVelocity());
    s.angular = ToGlm(s.rb->getAngularVelocity());
    if (rb.IsKinematic()) return;
    const btTransform& bt = s.rb->getWorldTransform();
    const glm::quat q = glm::normalize(ToGlm(bt.getRotation()));
    const glm::vec3 p = ToGlm(bt.getOrigin()) - q * s.laid_out_com;
    Transform& t = rb.transform();
    t.SetPose(p, q);
    s.pos = t.Position();
    s.rot = t.Rotation();
  }

  void Step(float dt) {
    Sync();
    StepWheels(dt);
    for (Rigidbody* rb : bodies) Integrate(*rb, dt);
    world.stepSimulation(dt, 0, dt);
    for (Rigidbody* rb : bodies) WriteBack(*rb);
    sync_needed = true;
    Contacts();
  }

  // ------------------------------------------------------------------ contacts

  void Contacts() {
    // Pairs are filled in place: a spare keeps its contact list's room from an earlier step.
    std::vector<Pair>& now = gathered;
    size_t used = 0;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int count = m->getNumContacts();
      if (count == 0) continue;
      const Owner* o0 = OwnerOf(m->getBody0());
      const Owner* o1 = OwnerOf(m->getBody1());
      if (!o0 || !o1) continue;
      for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kContactOffset) continue;
        Collider* c0 = ColliderAt(*o0, pt.m_index0);
        Collider* c1 = ColliderAt(*o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        const bool trigger = c0->IsTrigger() || c1->IsTrigger();
        if (!trigger && (o0->kind == OwnerKind::Controller || o1->kind == OwnerKind::Controller))
          continue;
        const bool flip = c0->InstanceId() > c1->InstanceId();
        Collider* a = flip ? c1 : c0;
        Collider* b = flip ? c0 : c1;
        const PairKey key{a->InstanceId(), b->InstanceId()};
        // Points of one pair come together, so the last pair is the likely one.
        Pair* it = nullptr;
        if (used > 0 && now[used - 1].key == key) {
          it = &now[used - 1];
        } else {
          for (size_t k = 0; k < used; ++k)
            if (now[k].key == key) {
              it = &now[k];
              break;
            }
        }
        if (!it) {
          if (used == now.size()) now.emplace_back();
          it = &now[used++];
          it->key = key;
          it->a = Ref<Collider>(a);
          it->b = Ref<Collider>(b);
          it->trigger = trigger;
          it->contacts.clear();
        }
        if (trigger) continue;
        // Bullet's normal points from body1 toward body0.
        glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
        if (flip) normal = -normal;
        const glm::vec3 point =
            (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
        it->contacts.push_back(
            {point, normal, float(pt.getDistance()), float(pt.getAppliedImpulse())});
      }
    }
    // Keys are unique, so the order after sorting does not depend on the sort.
    std::sort(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(used),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });

    const std::vector<Pair>& previous = pairs;
    events.clear();
    size_t pi = 0;
    for (size_t k = 0; k < used; ++k) {
      const Pair& p = now[k];
      while (pi < previous.size() && previous[pi].key < p.key) {
        events.push_back({ContactPhase::Exit, &previous[pi]});
        ++pi;
      }
      if (pi < previous.size() && previous[pi].key == p.key) {
        events.push_back({ContactPhase::Stay, &p});
        ++pi;
      } else {
        events.push_back({ContactPhase::Enter, &p});
      }
    }
    for (; pi < previous.size(); ++pi) events.push_back({ContactPhase::Exit, &previous[pi]});

    for (const ContactEvent& e : events) {
      Collider* a = e.pair->a.Get();
      Collider* b = e.pair->b.Get();
      if (!a || !b) continue;
      // A collider taken out of the scene leaves silently.
      if (e.phase == ContactPhase::Exit && (!a->State()->system || !b->State()->system)) continue;
      const int phase = e.phase == ContactPhase::Enter ? 0 : e.phase == ContactPhase::Stay ? 1 : 2;
      if (e.pair->trigger)
        DispatchTrigger(phase, *a, *b, receivers);
      else
        DispatchCollision(phase, *e.pair, receivers, collision);
    }
    // This step's pairs become the touching ones; the last step's become spares.
    std::swap(pairs, gathered);
    for (size_t k = used; k < pairs.size(); ++k) gathered.push_back(std::move(pairs[k]));
    pairs.resize(used);
  }

  static void DispatchTrigger(int phase, Collider& a, Collider& b, std::vector<Component*>& rx) {
    auto send = [&](Collider& self_c, Collider& other) {
      Receivers(self_c, rx);
      Ref<Collider> other_ref(other);
      for (Component* comp : rx) {
        if (!comp->IsAlive() || !other_ref) continue;
        if (!comp->gameObject().ActiveInHierarchy()) continue;
        const char* hook = phase == 0   ? "OnTriggerEnter"
                           : phase == 1 ? "OnTriggerStay"
                                        : "OnTriggerExit";
        GuardedCall(*comp, hook, [&] {
          if (phase == 0)
            comp->OnTriggerEnter(other);
          else if (phase == 1)
            comp->OnTriggerStay(other);
          else
            comp->OnTriggerExit(other);
        });
      }
    };
    Ref<Collider> bref(b);
    send(a, b);
    if (bref) send(b, a);
  }

  static void MakeCollision(const Pair& p, bool for_a, Collision& col) {
    Collider& self_c = for_a ? *p.a.Get() : *p.b.Get();
    Collider& other = for_a ? *p.b.Get() : *p.a.Get();
    col.contacts.clear();
    col.relativeVelocity = glm::vec3(0.f);
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
    float impulse = 0.f;
    glm::vec3 normal_sum(0.f);
    for (const PairContact& pc : p.contacts) {
      // Seen from a, normals point from b toward a.
      const glm::vec3 n = for_a ? pc.normal_on_b : -pc.normal_on_b;
      col.contacts.push_back({pc.point, n, pc.separation, &self_c, &other});
      impulse += pc.impulse;
      normal_sum += n * pc.impulse;
    }
    col.impulse = normal_sum;
    (void)impulse;
    if (!p.contacts.empty()) {
      const glm::vec3 at = p.contacts.front().point;
      col.relativeVelocity = PreVelocityAt(other, at) - PreVelocityAt(self_c, at);
    }
  }

  // `col` is scratch, filled afresh for each side.
  static void DispatchCollision(int phase, const Pair& p, std::vector<Component*>& rx,
                                Collision& col) {
    for (int side = 0; side < 2; ++side) {
      if (!p.a || !p.b) return;
      Collider& self_c = side == 0 ? *p.a.Get() : *p.b.Get();
      MakeCollision(p, side == 0, col);
      Receivers(self_c, rx);
      for (Component* comp : rx) {
        if (!comp->IsAlive() || !comp->gameObject().ActiveInHierarchy()) continue;
        const char* hook = phase == 0   ? "OnCollisionEnter"
                           : phase == 1 ? "OnCollisionStay"
                                        : "OnCollisionExit";
        GuardedCall(*comp, hook, [&] {
          if (phase == 0)
            comp->OnCollisionEnter(col);
          else if (phase == 1)
            comp->OnCollisionStay(col);
          else
            comp->OnCollisionExit(col);
        });
      }
    }
  }

  // ------------------------------------------------------------------ queries

  bool Accepts(const Collider& c, int mask, bool triggers) const {
    if (c.IsTrigger() && !triggers) return false;
    return LayerInMask(c.gameObject().Layer(), mask);
  }

  bool HitTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && self->queriesHitTriggers);
  }

  // A ray never needs to reach past the farthest corner of the scene.
  float ClampDistance(const glm::vec3& origin, float distance) {
    if (distance <= 1e4f) return distance;
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    float far = 0.f;
    for (int i = 0; i < 8; ++i) {
      const btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(),
                             (i & 4) ? mx.z() : mn.z());
      far = std::max(far, float((corner - ToBt(origin)).length()));
    }
    if (!std::isfinite(far)) far = 1e6f;
    return std::min(distance, far + 1.f);
  }
};

namespace {

// Resolves the collider a query result stands for, or null when the query should skip it.
Collider* ResultCollider(const btCollisionObject* obj,
                         const btCollisionWorld::LocalShapeInfo* info) {
  const Owner* o = OwnerOf(obj);
  if (!o) return nullptr;
  int index = -1;
  if (o->kind == OwnerKind::Body && info && info->m_shapePart == -1) index = info->m_triangleIndex;
  return ColliderAt(*o, index);
}

struct RayQuery : btCollisionWorld::RayResultCallback, physics_detail::StaticRayIndex::MeshVisitor {
  const PhysicsSystem::Impl* impl;
  int mask;
  bool triggers;
  const Rigidbody* ignore;
  bool all;
  bool slender = false;  // (indexed meshes) the box query's triangles, else the ray walk's
  btVector3 from, to;
  struct Found {
    Collider* collider;
    float fraction;
    btVector3 normal;
    int triangle;
  };
  std::vector<Found> found;  // every collider's nearest hit, when all are asked for
  Found closest{};           // else the nearest one
  bool has_closest = false;
  int current_child = -1;  // compound child under test

  bool Wants(const btCollisionObject* obj) const {
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (ignore && o->body == ignore) return false;
    if (o->kind != OwnerKind::Body && !impl->Accepts(*o->collider, mask, triggers)) return false;
    return true;
  }

  void Report(const btCollisionObject* obj, int child, float f, btVector3 n, int tri) {
    const Owner* o = OwnerOf(obj);
    Collider* c = ColliderAt(*o, child);
    if (!c || !impl->Accepts(*c, mask, triggers)) return;
    if (n.length2() > 0) n.normalize();
    if (!all) {
      if (!has_closest || f < closest.fraction) {
        closest = {c, f, n, tri};
        has_closest = true;
      }
      m_closestHitFraction = f;
      return;
    }
    auto it =
        std::find_if(found.begin(), found.end(), [c](const Found& x) { return x.collider == c; });
    if (it == found.end())
      found.push_back({c, f, n, tri});
    else if (f < it->fraction)
      *it = {c, f, n, tri};
  }

  // Meshes and hulls go through Bullet; it reports back here.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Report(r.m_collisionObject, current_child, float(r.m_hitFraction), n, tri);
    return m_closestHitFraction;
  }

  void TestShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t,
                 int child) {
    btScalar f;
    btVector3 n;
    const auto r = physics_detail::RayPrimitive(*shape, t.invXform(from), t.invXform(to), f, n);
    if (r == physics_detail::RayShapeResult::Hit) {
      if (f <= m_closestHitFraction || all) Report(obj, child, float(f), t.getBasis() * n, -1);
    } else if (r == physics_detail::RayShapeResult::Unsupported &&
               shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && Slender(to - from)) {
      // Rays whose box is nearly a line (wheels, rays down) only visit the triangles in it.
      physics_detail::TriangleRay tr(t.invXform(from), t.invXform(to), m_closestHitFraction);
      btVector3 mn = tr.from, mx = tr.from;
      mn.setMin(tr.to);
      mx.setMax(tr.to);
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&tr, mn, mx);
      if (tr.triangle >= 0)
        Report(obj, child, float(tr.best), t.getBasis() * tr.normal, tr.triangle);
    } else if (r == physics_detail::RayShapeResult::Unsupported) {
      current_child = child;
      const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), shape, t, *this);
      current_child = -1;
    }
  }

  bool WantsMesh(const btCollisionObject& obj) override { return Wants(&obj); }

  // An indexed mesh's triangles, as the mesh's own walks in TestShape would test them.
  void Triangles(const btCollisionObject& obj, const btVector3& a, const btVector3& b,
                 const physics_detail::StaticRayIndex::Leaf* const* leaves,
                 std::size_t count) override {
    const btTransform& t = obj.getWorldTransform();
    btVector3 tri[3];
    if (slender) {
      physics_detail::TriangleRay tr(a, b, m_closestHitFraction);
      for (std::size_t i = 0; i < count; ++i) {
        std::copy(leaves[i]->v, leaves[i]->v + 3, tri);
        tr.processTriangle(tri, leaves[i]->part, leaves[i]->triangle);
      }
      if (tr.triangle >= 0) Report(&obj, -1, float(tr.best), t.getBasis() * tr.normal, tr.triangle);
      return;
    }
    struct Bridge : btTriangleRaycastCallback {
      Bridge(const btVector3& a, const btVector3& b, RayQuery& q, const btCollisionObject& o,
             const btTransform& t)
          : btTriangleRaycastCallback(a, b, q.m_flags), query(q), object(o), pose(t) {}
      btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangle) override {
        query.Report(&object, -1, float(fraction), pose.getBasis() * normal, triangle);
        return query.m_closestHitFraction;
      }
      RayQuery& query;
      const btCollisionObject& object;
      const btTransform& pose;
    } bridge(a, b, *this, obj, t);
    bridge.m_hitFraction = m_closestHitFraction;
    for (std::size_t i = 0; i < count; ++i) {
      std::copy(leaves[i]->v, leaves[i]->v + 3, tri);
      bridge.processTriangle(tri, leaves[i]->part, leaves[i]->triangle);
    }
  }

  void TestObject(const btCollisionObject* obj) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& t = obj->getWorldTransform();
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        TestShape(obj, compound->getChildShape(i), t * compound->getChildTransform(i), i);
    } else {
      TestShape(obj, shape, t, -1);
    }
  }
};

// Walks the broadphase boxes along the ray and tests each candidate exactly.
struct RayWalk : btBroadphaseRayCallback {
  RayQuery& q;
  explicit RayWalk(RayQuery& query) : q(query) {
    btVector3 dir = q.to - q.from;
    m_lambda_max = dir.length();
    dir /= m_lambda_max;
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (q.Wants(obj)) q.TestObject(obj);
    return true;
  }
};

RaycastHit MakeHit(Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance,
                   int triangle) {
  RaycastHit h;
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
  h.triangleIndex = triangle;
  return h;
}

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  const PhysicsSystem::Impl* impl;
  int mask;
  bool triggers;
  const btCollisionObject* self_object = nullptr;
  btVector3 direction;
  Collider* best = nullptr;
  float fraction = 1.f;
  btVector3 normal, point;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self_object) return false;
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (o->kind != OwnerKind::Body && !impl->Accepts(*o->collider, mask, triggers)) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    Collider* c = ResultCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!c || !impl->Accepts(*c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normal_in_world
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // Touching at the start while moving away is no hit: that is how sliding gets free.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < fraction || !best) {
      best = c;
      fraction = float(r.m_hitFraction);
      normal = n;
      point = r.m_hitPointLocal;
      m_closestHitFraction = r.m_hitFraction;
    }
    return m_closestHitFraction;
  }
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  const PhysicsSystem::Impl* impl;
  const btCollisionObject* probe;
  int mask;
  bool triggers;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == probe) return false;
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (o->kind != OwnerKind::Body && !impl->Accepts(*o->collider, mask, triggers)) return false;
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const bool probe_first = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probe_first ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = probe_first ? i1 : i0;
    const Owner* o = OwnerOf(other);
    if (!o || cp.getDistance() > 0.f) return 0;
    Collider* c = ColliderAt(*o, index);
    if (c && impl->Accepts(*c, mask, triggers) &&
        std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
};

}  // namespace

// ==================================================================== PhysicsSystem

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>(this)) {}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system (never in practice: objects go first) must not point here.
  for (Rigidbody* rb : std::vector<Rigidbody*>(impl_->bodies)) RemoveBody(*rb);
  for (Collider* c : std::vector<Collider*>(impl_->singles)) RemoveCollider(*c);
}

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
  return world.AddSystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem* PhysicsSystem::Current() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) {
  if (!(dt > 0.f)) return;
  impl_->Step(dt);
}

void PhysicsSystem::BeginUpdate() {
  impl_->sync_needed = true;
}
void PhysicsSystem::LateFrame() {
  impl_->sync_needed = true;
}

glm::vec3 PhysicsSystem::Gravity() const {
  return impl_->gravity;
}

void PhysicsSystem::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  for (Rigidbody* rb : impl_->bodies) rb->WakeUp();
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Errorf("IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
    return;
  }
  auto set = [&](int x, int y) {
    if (ignore)
      impl_->ignore[x] |= 1u << y;
    else
      impl_->ignore[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Existing pairs are filtered again.
  for (Rigidbody* rb : impl_->bodies) impl_->Refilter(rb->State()->rb.get());
  for (Collider* c : impl_->singles) impl_->Refilter(c->State()->object.get());
}

int PhysicsSystem::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return kAllLayers;
  return ~static_cast<int>(impl_->ignore[layer]);
}

bool PhysicsSystem::LayersIgnored(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->ignore[a] >> b) & 1u;
}

void PhysicsSystem::SyncTransforms() {
  impl_->Sync();
}

namespace {

// Walks one ray through the broadphase into `q`; false for a ray that cannot be cast. `dir` and
// `dist` are the unit direction and the length walked.
bool CastRay(PhysicsSystem::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
             float max_distance, int layer_mask, QueryTriggerInteraction triggers,
             const Rigidbody* ignore, bool all, RayQuery& q, glm::vec3& dir, float& dist) {
  const float len = glm::length(direction);
  if (!(len > 0.f) || !(max_distance > 0.f) || !std::isfinite(len)) return false;
  if (impl.sync_needed) impl.Sync();
  dir = direction / len;
  dist = impl.ClampDistance(origin, max_distance);
  q.impl = &impl;
  q.mask = layer_mask;
  q.triggers = impl.HitTriggers(triggers);
  q.ignore = ignore;
  q.all = all;
  q.from = ToBt(origin);
  q.to = ToBt(origin + dir * dist);
  q.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  RayWalk walk(q);
  if (impl.self->useRayIndex && physics_detail::StaticRayIndex::Serves(q.from, q.to)) {
    q.slender = Slender(q.to - q.from);
    impl.ray_index.Cast(impl.world, q.from, q.to, q.slender, q.triggers, q.mask, walk, q);
  } else {
    impl.ray_regions.RayTest(q.from, q.to, walk);
  }
  return true;
}

}  // namespace

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                            int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit,
                            const Rigidbody* ignore) {
  RayQuery q;
  glm::vec3 dir;
  float dist = 0;
  if (!CastRay(*impl_, origin, direction, max_distance, layer_mask, triggers, ignore, false, q, dir,
               dist) ||
      !q.has_closest)
    return false;
  if (hit) {
    const auto& f = q.closest;
    *hit = MakeHit(f.collider, origin + dir * (f.fraction * dist), ToGlm(f.normal),
                   f.fraction * dist, f.triangle);
  }
  return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const glm::vec3& origin,
                                                  const glm::vec3& direction, float max_distance,
                                                  int layer_mask,
                                                  QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  RayQuery q;
  glm::vec3 dir;
  float dist = 0;
  if (!CastRay(*impl_, origin, direction, max_distance, layer_mask, triggers, nullptr, true, q, dir,
               dist))
    return out;
  std::stable_sort(q.found.begin(), q.found.end(),
                   [](const RayQuery::Found& a, const RayQuery::Found& b) {
                     if (a.fraction != b.fraction) return a.fraction < b.fraction;
                     return a.collider->InstanceId() < b.collider->InstanceId();
                   });
  for (const auto& f : q.found)
    out.push_back(MakeHit(f.collider, origin + dir * (f.fraction * dist), ToGlm(f.normal),
                          f.fraction * dist, f.triangle));
  return out;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius,
                                                    int layer_mask,
                                                    QueryTriggerInteraction triggers) {
  if (!(radius > 0.f)) return {};
  if (impl_->sync_needed) impl_->Sync();
  RayQuery filter;  // reuses the ray's object filter
  filter.impl = impl_.get();
  filter.mask = layer_mask;
  filter.triggers = impl_->HitTriggers(triggers);
  filter.ignore = nullptr;
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } candidates;
  const btVector3 c = ToBt(center), e(radius, radius, radius);
  impl_->broadphase.aabbTest(c - e, c + e, candidates);

  std::vector<Collider*> found;
  auto add = [&](const btCollisionObject* obj, int child) {
    Collider* col = ColliderAt(*OwnerOf(obj), child);
    if (col && impl_->Accepts(*col, layer_mask, filter.triggers) &&
        std::find(found.begin(), found.end(), col) == found.end())
      found.push_back(col);
  };
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
  for (const btCollisionObject* obj : candidates.objects) {
    if (!filter.Wants(obj)) continue;
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& t = obj->getWorldTransform();
    bool fallback = false;
    auto test = [&](const btCollisionShape* s, const btTransform& st, int child) {
      const auto r = physics_detail::SphereTouches(*s, st.invXform(c), radius);
      if (r == physics_detail::SphereShapeResult::Touching) add(obj, child);
      if (r == physics_detail::SphereShapeResult::Unsupported) fallback = true;
    };
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(compound->getChildShape(i), t * compound->getChildTransform(i), i);
    } else {
      test(shape, t, -1);
    }
    if (fallback) {
      // Hulls: Bullet's exact pair test.
      OverlapQuery q;
      q.impl = impl_.get();
      q.probe = &probe;
      q.mask = layer_mask;
      q.triggers = filter.triggers;
      impl_->world.contactPairTest(&probe, const_cast<btCollisionObject*>(obj), q);
      for (Collider* col : q.found)
        if (std::find(found.begin(), found.end(), col) == found.end()) found.push_back(col);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](Collider* a, Collider* b) {
    return a->CreationOrder() < b->CreationOrder();
  });
  return found;
}

bool PhysicsSystem::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                               float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                               RaycastHit* hit) {
  const float len = glm::length(direction);
  if (!(len > 0.f) || !(radius > 0.f) || !(max_distance > 0.f)) return false;
  if (impl_->sync_needed) impl_->Sync();
  const glm::vec3 dir = direction / len;
  const float dist = impl_->ClampDistance(origin, max_distance);
  btSphereShape sphere(radius);
  SweepQuery q;
  q.impl = impl_.get();
  q.mask = layer_mask;
  q.triggers = impl_->HitTriggers(triggers);
  q.direction = ToBt(dir);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
  impl_->world.convexSweepTest(&sphere, from, to, q, 0.f);
  if (!q.best) return false;
  if (hit) *hit = MakeHit(q.best, ToGlm(q.point), ToGlm(q.normal), q.fraction * dist, -1);
  return true;
}

int PhysicsSystem::MoveController(CharacterController& cc, const glm::vec3& motion) {
  ColliderState& s = *cc.State();
  Transform& t = cc.transform();
  if (!s.object || !s.shape) {
    t.SetPosition(t.Position() + motion);
    return CollisionFlags::None;
  }
  if (impl_->sync_needed) impl_->Sync();
  auto* convex = static_cast<btConvexShape*>(s.shape.get());
  const int layer = cc.gameObject().Layer();
  const int mask = ~static_cast<int>(impl_->ignore[layer & 31]);
  const glm::quat rot = t.Rotation();
  glm::vec3 pos = t.Position();
  glm::vec3 remaining = motion;
  int flags = CollisionFlags::None;
  const float skin = std::max(cc.skinWidth, 0.f);
  const float cos_slope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.f, 90.f)));
  for (int iteration = 0; iteration < 4; ++iteration) {
    const float len = glm::length(remaining);
    if (len < 1e-6f) break;
    const glm::vec3 dir = remaining / len;
    SweepQuery q;
    q.impl = impl_.get();
    q.mask = mask;
    q.triggers = false;
    q.self_object = s.object.get();
    q.direction = ToBt(dir);
    const glm::vec3 start = pos + rot * s.offset;
    const btTransform from(ToBt(rot), ToBt(start));
    const btTransform to(ToBt(rot), ToBt(start + dir * (len + skin)));
    impl_->world.convexSweepTest(convex, from, to, q, 0.f);
    if (!q.best) {
      pos += remaining;
      break;
    }
    const float travel = std::max(0.f, q.fraction * (len + skin) - skin);
    pos += dir * std::min(travel, len);
    const glm::vec3 n = ToGlm(q.normal);
    if (n.y >= cos_slope)
      flags |= CollisionFlags::Below;
    else if (n.y <= -0.7f)
      flags |= CollisionFlags::Above;
    else
      flags |= CollisionFlags::Sides;
    remaining = dir * (len - std::min(travel, len));
    const float into = glm::dot(remaining, n);
    if (into < 0.f) remaining -= n * into;
  }
  t.SetPosition(pos);
  s.pos = t.Position();
  s.rot = t.Rotation();
  s.object->setWorldTransform(impl_->SinglePose(cc, s));
  impl_->world.updateSingleAabb(s.object.get());
  return flags;
}

void PhysicsSystem::AddBody(Rigidbody& body) {
  if (body.State()->rb) return;
  impl_->AddBody(body);
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
  impl_->RemoveBody(body);
}

void PhysicsSystem::AddCollider(Collider& collider) {
  if (collider.State()->system) return;
  impl_->AttachCollider(collider);
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
  ColliderState& s = *collider.State();
  if (!s.system) return;
  impl_->DetachCollider(collider);
  s.system = nullptr;
}

void PhysicsSystem::RebuildCollider(Collider& collider) {
  impl_->Rebuild(collider);
}

void PhysicsSystem::BodyChanged(Rigidbody& body) {
  BodyState& s = *body.State();
  if (!s.rb) return;
  // A mesh on a body turns into its hull while the body moves, and back when it stops.
  std::vector<Collider*> children = s.children;
  for (Collider* c : children) {
    impl_->DetachCollider(*c);
    impl_->AttachCollider(*c);
  }
  impl_->LayoutBody(body);
  impl_->ApplyBodyFlags(body);
  impl_->Refilter(s.rb.get());
  for (Collider* c : impl_->singles)
    if (c->State()->body == &body) impl_->Refilter(c->State()->object.get());
}

void PhysicsSystem::BodyMassChanged(Rigidbody& body) {
  if (body.State()->rb) impl_->UpdateMass(body);
}

void PhysicsSystem::ColliderMaterialChanged(Collider&) {
  // Materials are read per contact by the contact callback; nothing to rebuild.
}

void PhysicsSystem::AddWheel(WheelCollider& wheel) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) == impl_->wheels.end())
    impl_->wheels.push_back(&wheel);
}

void PhysicsSystem::RemoveWheel(WheelCollider& wheel) {
  std::erase(impl_->wheels, &wheel);
}

std::size_t PhysicsSystem::BodyCount() const {
  return impl_->bodies.size();
}
std::size_t PhysicsSystem::ColliderCount() const {
  std::size_t n = impl_->singles.size();
  for (Rigidbody* rb : impl_->bodies) n += rb->State()->children.size();
  return n;
}

}  // namespace engine
