#include "level/vehicle/vxt_reset_spot.h"

#include <algorithm>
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
// The way ahead is looked along at this height above the road (over a kerb, under a van's roof).
constexpr float kLookAheadHeight = 0.4f;
// A hit surface facing up less than this (cosine) stands across the way; a ramp faces up more.
constexpr float kSteep = 0.6f;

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

// Whether all four wheels find road near the height of the road under the origin.
bool StandsLevel(const glm::vec3& at, float road, const glm::vec3& along, const glm::vec3& across,
                 const VXT_ResetSpot::Scene& scene) {
  for (float a : {-VXT_ResetSpot::kWheelsAlong, VXT_ResetSpot::kWheelsAlong})
    for (float c : {-VXT_ResetSpot::kWheelsAcross, VXT_ResetSpot::kWheelsAcross}) {
      const std::optional<float> wheel = scene.ground(at + along * a + across * c);
      if (!wheel || std::fabs(*wheel - road) > VXT_ResetSpot::kLevel) return false;
    }
  return true;
}

// The first hit along a ray that is not a car (cars are kept apart by the clearance check).
std::optional<engine::RaycastHit> FirstSolid(const glm::vec3& from, const glm::vec3& direction,
                                             float length) {
  for (const engine::RaycastHit& hit :
       engine::Physics::RaycastAll(from, direction, length, engine::kDefaultRaycastLayers,
                                   engine::QueryTriggerInteraction::Ignore))
    if (!hit.rigidbody || hit.rigidbody->IsKinematic()) return hit;
  return std::nullopt;
}

}  // namespace

VXT_Pose VXT_ResetSpot::Choose(const glm::vec3& reached, const std::optional<glm::vec3>& toward,
                               const glm::quat& heading, const std::vector<glm::vec3>& others,
                               const Scene& scene) {
  glm::vec3 along = toward ? Flat(*toward - reached) : glm::vec3(0.f);
  if (glm::length(along) < kSamePoint) along = Flat(heading * glm::vec3(0, 0, 1));
  if (glm::length(along) < 1e-4f) along = Flat(heading * glm::vec3(0, 1, 0));
  along = glm::length(along) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(along);
  const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), along);

  VXT_Pose best;
  best.rotation = engine::Transform::LookRotation(along);
  best.position = reached;
  float best_score = -1.f;
  for (int step = 0; step <= kSteps; ++step)
    for (float side : {0.f, kSideStep, -kSideStep}) {
      const bool waypoint = step == 0 && side == 0.f;
      glm::vec3 at = reached - along * (kStepBack * static_cast<float>(step)) + across * side;
      const std::optional<float> road = scene.ground ? scene.ground(at) : std::nullopt;
      // Off the road (a gap, the edge of a raised stretch) is no place to stand; the waypoint
      // itself always is, at its own height when no road is found under it.
      if (road)
        at.y = *road + kLift;
      else if (!waypoint)
        continue;
      const bool level = road && StandsLevel(at, *road, along, across, scene);
      const bool clear =
          !scene.blocked ||
          !scene.blocked(at + glm::vec3(0, kLookAheadHeight - kLift, 0), along, kClearAhead);
      const float room = std::min(NearestCar(at, others), kClearance);
      // Standing clear of a wall counts most, then standing on all four wheels, then room
      // from the other cars.
      const float score = (clear ? 4.f : 0.f) + (level ? 2.f : 0.f) + room / kClearance;
      if (score > best_score) {
        best_score = score;
        best.position = at;
      }
      if (clear && level && room >= kClearance) return best;
    }
  return best;
}

VXT_ResetSpot::Scene VXT_ResetSpot::PhysicsScene() {
  Scene scene;
  scene.ground = [](const glm::vec3& at) -> std::optional<float> {
    const std::optional<engine::RaycastHit> hit =
        FirstSolid(at + glm::vec3(0, kLookAbove, 0), glm::vec3(0, -1, 0), kLookAbove + kLookBelow);
    if (!hit) return std::nullopt;
    return hit->point.y;
  };
  scene.blocked = [](const glm::vec3& from, const glm::vec3& direction, float length) {
    const std::optional<engine::RaycastHit> hit = FirstSolid(from, direction, length);
    return hit && hit->normal.y < kSteep;
  };
  return scene;
}
