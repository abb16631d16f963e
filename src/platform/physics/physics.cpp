/*
 * Forwards the static Physics calls to the PhysicsSystem of the current world. Queries and plain
 * reads use PhysicsSystem::Current(), which never adds a system, so without a world or a system
 * they return an empty result or a default. Calls that change a setting go through Need(), which
 * adds the system when the world has none, so the setting has somewhere to be stored. The queries
 * also reorder their arguments, as the system takes the hit output last or nearly last.
 */
#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace engine {
namespace {

// Null only when there is no current world, in which case the setters do nothing. Otherwise
// PhysicsSystem::Of finds or adds the system, so a setting made before the first body or collider
// exists is kept.
PhysicsSystem* Need() {
  World* w = World::Current();
  return w ? &PhysicsSystem::Of(*w) : nullptr;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float max_distance, int layer_mask, QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->Raycast(origin, direction, max_distance, layer_mask, triggers, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                      int layer_mask, QueryTriggerInteraction triggers) {
  // The null hit pointer picks the overload above and asks only whether something was hit.
  return Raycast(origin, direction, nullptr, max_distance, layer_mask, triggers);
}

unsigned Physics::RaycastEach(const glm::vec3& origin, std::span<const glm::vec3> directions,
                              std::span<RaycastHit> hits, float max_distance, int layer_mask,
                              QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  // No bit set means no direction hit, and the entries of hits keep their old contents.
  return s ? s->RaycastEach(origin, directions, hits, max_distance, layer_mask, triggers) : 0u;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float max_distance, int layer_mask,
                                            QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return {};
  return s->RaycastAll(origin, direction, max_distance, layer_mask, triggers);
}

void Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                         std::vector<RaycastHit>& out, float max_distance, int layer_mask,
                         QueryTriggerInteraction triggers, const Rigidbody* ignore) {
  // The else branch keeps the promise that out is cleared first; without it a caller reusing its
  // vector would read the hits of an earlier cast.
  if (PhysicsSystem* s = PhysicsSystem::Current())
    s->RaycastAll(origin, direction, max_distance, layer_mask, triggers, out, ignore);
  else
    out.clear();
}

bool Physics::RaycastFirst(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float max_distance, int layer_mask, QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->RaycastFirst(origin, direction, max_distance, layer_mask, triggers, hit);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layer_mask,
                                              QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return {};
  return s->OverlapSphere(center, radius, layer_mask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit* hit, float max_distance, int layer_mask,
                         QueryTriggerInteraction triggers) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->SphereCast(origin, radius, direction, max_distance, layer_mask, triggers, hit);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsSystem* s = Need()) s->IgnoreLayerCollision(a, b, ignore);
}

// Without a system no pair counts as ignored, and asking does not create one.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->LayersIgnored(a, b);
}

glm::vec3 Physics::gravity() {
  // Standard downward gravity is reported while there is no system, so callers computing with it
  // need no special case.
  PhysicsSystem* s = PhysicsSystem::Current();
  return s ? s->Gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const glm::vec3& g) {
  if (PhysicsSystem* s = Need()) s->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s && s->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsSystem* s = Need()) s->queriesHitTriggers = hit;
}

// Uses Current() rather than Need(): without a system there is no scene to push transforms to.
void Physics::SyncTransforms() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->SyncTransforms();
}

}  // namespace engine
