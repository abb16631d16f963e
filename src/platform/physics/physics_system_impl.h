#pragma once
// The physics system's state and its work, in three parts: stepping (shapes, bodies, colliders,
// sync, integration; physics_system_step.cpp), contacts (pairs, trigger and collision callbacks;
// physics_system_contacts.cpp) and queries (rays, sweeps, overlaps, the character mover;
// physics_system_queries.cpp). Private to the physics folder.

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
#include "platform/physics/physics_system.h"
#include "platform/physics/ray_regions.h"
#include "platform/physics/ray_shapes.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_ray_index.h"
#include "platform/physics/step_box_sphere.h"
#include "platform/physics/step_box_triangle.h"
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

namespace physics_detail {

// Contacts closer than this count as touching (Bullet keeps points a little beyond contact).
inline constexpr float kContactOffset = 0.01f;
inline constexpr float kSleepLinear = 0.05f;
inline constexpr float kSleepAngular = 0.05f;
inline constexpr float kMinMass = 1e-7f;
// A ray whose box is this thin (second-largest side, m) tests mesh triangles by box overlap
// instead of walking the tree ray by node.
inline constexpr float kSlenderRay = 2.f;

inline bool Slender(const btVector3& d) {
  const float x = std::fabs(float(d.x())), y = std::fabs(float(d.y())), z = std::fabs(float(d.z()));
  const float middle = std::max(std::min(x, y), std::min(std::max(x, y), z));
  return middle <= kSlenderRay;
}

inline Owner* OwnerOf(const btCollisionObject* o) {
  return static_cast<Owner*>(o->getUserPointer());
}

// The collider behind one child (compound index) of a collision object.
inline Collider* ColliderAt(const Owner& o, int index) {
  if (o.kind != OwnerKind::Body) return o.collider;
  const auto& children = o.body->State()->children;
  if (children.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(children.size())) return children[index];
  return children.front();
}

inline bool LayerInMask(int layer, int mask) {
  return ((mask >> (layer & 31)) & 1) != 0;
}

// Per-contact material mix, by the colliders' combine modes.
inline bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                             int index0, const btCollisionObjectWrapper* w1, int part1,
                             int index1) {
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

// One collider's nearest hit along a ray, while a RaycastAll gathers them.
struct RayFound {
  Collider* collider;
  float fraction;
  btVector3 normal;
  int triangle;
};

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

// The components a callback goes to, in order: those of the collider's object, then those of
// its body's object; only the types that override a callback of `hooks`' kind (the others'
// callbacks do nothing).
inline void Receivers(Collider& c, std::uint8_t hooks, std::vector<Component*>& out) {
  out.clear();
  for (const auto& comp : c.gameObject().Components())
    if (comp->Phases() & hooks) out.push_back(comp.get());
  if (Rigidbody* body = c.attachedRigidbody())
    if (&body->gameObject() != &c.gameObject())
      for (const auto& comp : body->gameObject().Components())
        if (comp->Phases() & hooks) out.push_back(comp.get());
}

inline glm::vec3 PreVelocityAt(const Collider& c, const glm::vec3& point) {
  Rigidbody* body = c.attachedRigidbody();
  if (!body) return glm::vec3(0.f);
  const BodyState& s = *body->State();
  return s.pre_velocity + glm::cross(s.pre_angular, point - body->WorldCenterOfMass());
}

}  // namespace physics_detail

using physics_detail::ColliderAt;
using physics_detail::CombineMaterials;
using physics_detail::ContactEvent;
using physics_detail::ContactPhase;
using physics_detail::kContactOffset;
using physics_detail::kMinMass;
using physics_detail::kSleepAngular;
using physics_detail::kSleepLinear;
using physics_detail::kSlenderRay;
using physics_detail::LayerInMask;
using physics_detail::OwnerOf;
using physics_detail::Pair;
using physics_detail::PairContact;
using physics_detail::PairKey;
using physics_detail::PreVelocityAt;
using physics_detail::Receivers;
using physics_detail::Slender;

struct PhysicsSystem::Impl : btOverlapFilterCallback {
  PhysicsSystem* self;
  btDefaultCollisionConfiguration config;
  physics_detail::StepBoxTriangleAlgorithm::CreateFunc box_triangle;
  physics_detail::StepBoxSphereAlgorithm::CreateFunc box_sphere;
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
  // The pairs of the last step (some of them spares) and, sorted by key, those touching.
  std::vector<Pair> pairs;
  std::vector<Pair*> touching;
  bool sync_needed = true;
  // Scratch of a step, kept so a step allocates nothing once the race has warmed up.
  std::vector<Rigidbody*> probed;  // the body each wheel probed for this step, or null
  std::vector<Pair> gathered;      // the pairs of this step, up to `used`; the rest are spares
  std::vector<Pair*> sorted;       // this step's, by key
  std::vector<ContactEvent> events;
  std::vector<Component*> receivers;
  Collision collision;
  std::vector<physics_detail::RayFound> ray_found;  // scratch of RaycastAll
  explicit Impl(PhysicsSystem* s);
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  // ------------------------------------------------------------------ shapes

  std::unique_ptr<btCollisionShape> BuildShape(Collider& c, ColliderState& s, bool dynamic_body);
  btTransform SinglePose(Collider& c, const ColliderState& s) const;

  // ------------------------------------------------------------------ singles

  void AddSingle(Collider& c);
  void WakeAround(btCollisionObject* o);
  void RemoveSingle(Collider& c);
  Rigidbody* FindBody(const Collider& c) const;

  // ------------------------------------------------------------------ bodies

  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AttachCollider(Collider& c);
  void DetachCollider(Collider& c);
  void LayoutBody(Rigidbody& rb);
  void UpdateMass(Rigidbody& rb);
  void ApplyFactors(Rigidbody& rb);
  void ApplyBodyFlags(Rigidbody& rb);
  void Refilter(btCollisionObject* o);

  // ------------------------------------------------------------------ stepping

  void Sync();
  void SyncBody(Rigidbody& rb);
  bool SyncSingle(Collider& c);
  void Rebuild(Collider& c);
  void StepWheels(float dt);
  void Integrate(Rigidbody& rb, float dt);
  void WriteBack(Rigidbody& rb);
  void Step(float dt);

  // ------------------------------------------------------------------ contacts

  void Contacts();
  static void DispatchTrigger(int phase, Collider& a, Collider& b, std::vector<Component*>& rx);
  static bool HasStayReceivers(Collider& c);
  static void MakeCollision(const Pair& p, bool for_a, Collision& col);
  static void DispatchCollision(int phase, const Pair& p, std::vector<Component*>& rx,
                                Collision& col);

  // ------------------------------------------------------------------ queries

  bool Accepts(const Collider& c, int mask, bool triggers) const;
  bool HitTriggers(QueryTriggerInteraction q) const;
  // How far a ray of `distance` needs to reach: nearly every ray is short and is left as it is.
  float ClampDistance(const glm::vec3& origin, float distance) {
    return distance <= 1e4f ? distance : ClampFarDistance(origin, distance);
  }
  float ClampFarDistance(const glm::vec3& origin, float distance);
};

}  // namespace engine
