#pragma once
// The world's physics scene on Bullet. Each fixed step, after the components' FixedUpdate:
// transforms moved by code are pushed to the bodies, wheels apply their forces, pending forces
// and gravity are integrated with drag, Bullet steps once, the bodies' poses are written back,
// and then collision and trigger callbacks go to every component (enabled or not) of the objects
// involved and of their bodies' objects. A collider that is disabled or destroyed leaves its
// pairs without an exit call. Created by the first body or collider of a world.

#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/system.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

class World;
class Rigidbody;
class Collider;
class WheelCollider;
class CharacterController;

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The world's system, added on first use.
  static PhysicsSystem& Of(World& world);
  // The current world's system, or null when it has none.
  static PhysicsSystem* Current();

  int Order() const override { return -100; }
  void FixedStep(float dt) override;
  void BeginUpdate() override;
  void LateFrame() override;

  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersIgnored(int a, int b) const;
  // Layers that colliders on `layer` meet.
  int CollisionMask(int layer) const;
  bool queriesHitTriggers = false;
  // Rays up to a few tens of metres use the still-object index (same hits as walking the
  // broadphase); tests turn it off to compare the two.
  bool useRayIndex = true;
  // Rays pass over a body's box colliders well clear of them without working out those boxes'
  // poses (same hits); tests turn it off to compare the two.
  bool useClearChildTest = true;

  // Queries (see Physics). `ignore` skips one body's colliders (a wheel's own car).
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
               int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit,
               const Rigidbody* ignore = nullptr);
  // One Raycast per direction from one origin (a car's feelers), the filters set once: hits[i]
  // for directions[i]; the bits of the directions that hit (up to 32).
  unsigned RaycastEach(const glm::vec3& origin, std::span<const glm::vec3> directions,
                       std::span<RaycastHit> hits, float max_distance, int layer_mask,
                       QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float max_distance, int layer_mask,
                                     QueryTriggerInteraction triggers);
  // The same hits into `out` (cleared first), whose storage a caller casting every step keeps.
  void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                  int layer_mask, QueryTriggerInteraction triggers, std::vector<RaycastHit>& out,
                  const Rigidbody* ignore = nullptr);
  bool RaycastFirst(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                    int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layer_mask,
                                       QueryTriggerInteraction triggers);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                  float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                  RaycastHit* hit);
  void SyncTransforms();

  // Registration, from the components' OnEnable/OnDisable.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RebuildCollider(Collider& collider);
  void BodyChanged(Rigidbody& body);  // kinematic flag, constraints, detection mode
  void BodyMassChanged(Rigidbody& body);
  void ColliderMaterialChanged(Collider& collider);
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);
  // Slides a controller; returns CollisionFlags bits.
  int MoveController(CharacterController& controller, const glm::vec3& motion);

  // Counts, for tests and benchmarks.
  std::size_t BodyCount() const;
  std::size_t ColliderCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
