#pragma once
// Queries and settings of the current world's physics (World::Current()). Layer masks select
// the layers a query sees; trigger colliders are skipped unless asked for (or unless
// queriesHitTriggers is set). Without a physics system in the world, queries find nothing.

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

class Collider;
class Rigidbody;

class Physics {
 public:
  static constexpr float kInfinity = 1e30f;

  // Closest hit along the ray within max_distance; `direction` need not be normalised.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float max_distance = kInfinity, int layer_mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float max_distance = kInfinity, int layer_mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // One Raycast per direction from one origin (a car's feelers): hits[i] for directions[i]
  // (left as they were where nothing is hit); the bits of the directions that hit (up to 32).
  static unsigned RaycastEach(
      const glm::vec3& origin, std::span<const glm::vec3> directions, std::span<RaycastHit> hits,
      float max_distance = kInfinity, int layer_mask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // One hit per collider, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const glm::vec3& origin, const glm::vec3& direction, float max_distance = kInfinity,
      int layer_mask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same hits into `out` (cleared first): a caller casting every step keeps its storage.
  // `ignore`: one body whose colliders are left out (a car's own, for a ray from inside it).
  static void RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                         std::vector<RaycastHit>& out, float max_distance = kInfinity,
                         int layer_mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         const Rigidbody* ignore = nullptr);
  // RaycastAll's first hit (ties between colliders go the same way) without collecting the rest.
  static bool RaycastFirst(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float max_distance = kInfinity, int layer_mask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(
      const glm::vec3& center, float radius, int layer_mask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // First hit of a sphere swept along the ray (hits at the start count only when moving in).
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit* hit, float max_distance = kInfinity,
                         int layer_mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // The collision matrix: colliders on ignored layer pairs pass through each other.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Pushes transform changes made since the last step to the physics scene (queries do this
  // themselves once per step and frame).
  static void SyncTransforms();
};

}  // namespace engine
