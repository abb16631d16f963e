/*
 * Goes from a collider to the object of its attached body, or to its own object when it has none,
 * so different colliders on one body lead to the same car.
 */
#include "level/player_car_collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace player_car_collider {

engine::GameObject& CarOf(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}

bool IsPlayer(engine::Collider& collider) {
  return collider.gameObject().CompareTag("Player") || CarOf(collider).CompareTag("Player");
}

}  // namespace player_car_collider
