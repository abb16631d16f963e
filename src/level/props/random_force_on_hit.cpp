/*
 * Throws a prop away when the player car hits it, with two impulses on the prop's own rigid body.
 * The first has a random direction and strength, the second pushes straight up.
 */
#include "level/props/random_force_on_hit.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

REGISTER_COMPONENT(RandomForceOnHit)

namespace {

// A direction drawn uniformly on the unit sphere.
glm::vec3 OnUnitSphere(engine::Random& random) {
  // A uniform height plus a uniform angle gives an even spread over the sphere; two uniform angles
  // would crowd the poles. For z = 0.6 the circle at that height has radius 0.8.
  const float z = random.Range(-1.f, 1.f);
  const float a = random.Range(0.f, 6.2831853f);
  // The max keeps a rounding error near z = 1 or -1 from giving the square root a negative number.
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void RandomForceOnHit::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !TrackCar::Tagged(*collision.gameObject, "Player")) return;
  // Looked up on every hit, so the body is the one the prop has at that moment.
  rb = gameObject().GetComponent<engine::Rigidbody>();
  if (!rb) {
    engine::Log::Errorf(
        "RandomForceOnHit on {}: the prop has no rigid body; the component is "
        "disabled",
        transform().Path());
    // Disabled after the first failed lookup.
    SetEnabled(false);
    return;
  }
  engine::Random& random = gameObject().world().random();
  // The random direction may point downwards; the separate upward impulse is added whatever was
  // drawn.
  rb->AddForce(OnUnitSphere(random) * random.Range(minForce, maxForce), engine::ForceMode::Impulse);
  rb->AddForce(glm::vec3(0, upwardForce, 0), engine::ForceMode::Impulse);
}
