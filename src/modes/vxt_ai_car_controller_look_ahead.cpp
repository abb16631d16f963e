// The driver's look ahead at race speed: the obstacle rays reach a few metres, well inside what a
// car at 120 km/h covers in half a second, so a car slower on the road, a lamp post or a parked
// van came into them only once it could no longer be missed. Further out along where the route
// takes the car, the driver eases to the free side of what is in its way and lifts off.

#include <algorithm>
#include <cmath>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/ai_steering.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

bool IsPartOf(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->Parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

glm::vec3 Turned(const glm::vec3& direction, float degrees) {
  const float a = glm::radians(degrees);
  return {direction.x * std::cos(a) + direction.z * std::sin(a), direction.y,
          -direction.x * std::sin(a) + direction.z * std::cos(a)};
}

struct Sighting {
  bool hit = false;
  float distance = 0.f;
  float closing = 0.f;  // m/s the car gains on it
  glm::vec3 at{0.f};    // where the obstacle itself stands
};

}  // namespace

float VXT_AICarController::LookAhead(const glm::vec3& wish, float speed) {
  look_ahead_threat_ = 0.f;
  look_ahead_blocked_ = false;
  VXT_CarControllerV3* car = CarController();
  const float v = speed / 3.6f;
  const float reach = std::min(v * kLookAheadTime, kLookAheadReach);
  glm::vec3 along(wish.x, 0.f, wish.z);
  if (!car || speed < kLookAheadFrom || reach <= raycastLength || glm::length(along) < 1e-3f)
    return 0.f;
  along = glm::normalize(along);
  const engine::GameObject& self = transform().Root()->gameObject();
  const glm::vec3 up = transform().Up();
  const glm::vec3 origin = RayOrigin() + up * kLookAheadHeight;
  const engine::Rigidbody* own = car->Rigid();
  const glm::vec3 own_velocity = own ? own->Velocity() : transform().Forward() * v;
  // The car's own colliders (each hit on one stands at its body) are passed over below: the
  // cast leaves them out at once.
  const engine::Rigidbody* own_body = own && IsPartOf(&own->transform(), self) ? own : nullptr;
  auto look = [&](float degrees) {
    Sighting s;
    const glm::vec3 direction = Turned(along, degrees);
    engine::Physics::RaycastAll(origin, direction, look_ahead_hits_, reach, obstacleLayers,
                                engine::QueryTriggerInteraction::Ignore, own_body);
    for (const engine::RaycastHit& hit : look_ahead_hits_) {
      if (!hit.transform || IsPartOf(hit.transform, self)) continue;
      // Road ahead rising or banking is floor, as for the obstacle rays.
      if (glm::dot(hit.normal, up) >= kFloorFacing) continue;
      if (s.hit && hit.distance >= s.distance) continue;
      s.hit = true;
      s.distance = hit.distance;
      const glm::vec3 other = hit.rigidbody ? hit.rigidbody->Velocity() : glm::vec3(0.f);
      s.closing = glm::dot(own_velocity - other, direction);
      s.at = hit.rigidbody ? hit.transform->Position() : hit.point - hit.normal;
    }
    return s;
  };
  const Sighting ahead = look(0.f);
  if (!ahead.hit || ahead.closing <= 0.f) return 0.f;
  const float time_to_reach = ahead.distance / ahead.closing;
  if (time_to_reach >= kLookAheadTime) return 0.f;
  look_ahead_threat_ = 1.f - time_to_reach / kLookAheadTime;
  // Pass it on the side it leaves free: the side a second ray finds clear, else the side away
  // from the obstacle's own middle.
  const Sighting right = look(kLookAheadSpread), left = look(-kLookAheadSpread);
  const glm::vec3 side(along.z, 0.f, -along.x);  // the car's right along the route
  float away = glm::dot(ahead.at - transform().Position(), side) > 0.f ? -1.f : 1.f;
  if (right.hit != left.hit) away = right.hit ? -1.f : 1.f;
  look_ahead_blocked_ = right.hit && left.hit;
  return away * look_ahead_threat_ * ai_steering::SteerLimit(speed);
}
