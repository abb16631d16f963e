#include "level/vehicle/vxt_reset_spot.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "level/vehicle/vxt_game_link.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

// How far above a spot the road is looked for, and how far below it.
constexpr float kLookAbove = 2.f;
constexpr float kLookBelow = 6.f;

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

// The nearest other car to `at` on its level (horizontal distance; a car on a road above or
// below is not in the way).
float NearestCar(const glm::vec3& at, const std::vector<glm::vec3>& others) {
  float nearest = 1e9f;
  for (const glm::vec3& o : others)
    if (std::fabs(o.y - at.y) < VXT_ResetSpot::kSameLevel)
      nearest = std::min(nearest, glm::length(Flat(o - at)));
  return nearest;
}

}  // namespace

VXT_Pose VXT_ResetSpot::Choose(const glm::vec3& reached, const std::optional<glm::vec3>& toward,
                               const glm::quat& heading, const std::vector<glm::vec3>& others,
                               const Ground& ground) {
  glm::vec3 along = toward ? Flat(*toward - reached) : Flat(heading * glm::vec3(0, 0, 1));
  if (glm::length(along) < 1e-4f) along = Flat(heading * glm::vec3(0, 1, 0));
  along = glm::length(along) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(along);

  VXT_Pose best;
  best.rotation = engine::Transform::LookRotation(along);
  float best_room = -1.f;
  for (int step = 0; step <= kSteps; ++step) {
    glm::vec3 at = reached - along * (kStepBack * static_cast<float>(step));
    const std::optional<float> road = ground ? ground(at) : std::nullopt;
    // Off the end of the road (a gap, the edge of a raised stretch) is no place to stand; the
    // waypoint itself always is, at its own height when no road is found under it.
    if (road)
      at.y = *road + kLift;
    else if (step > 0)
      continue;
    const float room = NearestCar(at, others);
    if (room > best_room) {
      best_room = room;
      best.position = at;
    }
    if (room >= kClearance) break;
  }
  return best;
}

std::optional<float> VXT_ResetSpot::SceneGround(const glm::vec3& at) {
  const glm::vec3 from = at + glm::vec3(0, kLookAbove, 0);
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           from, glm::vec3(0, -1, 0), kLookAbove + kLookBelow, engine::kDefaultRaycastLayers,
           engine::QueryTriggerInteraction::Ignore)) {
    // A car standing there is not road (the clearance check keeps the spot apart from it).
    if (hit.rigidbody && !hit.rigidbody->IsKinematic()) continue;
    return hit.point.y;
  }
  return std::nullopt;
}
