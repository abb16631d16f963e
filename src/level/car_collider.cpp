/*
 * Resolves a collider to the object of its rigid body, so that a contact is judged by the car's
 * own tag and components as well as by those of the collider that was touched.
 */
#include "level/car_collider.h"

#include "level/car_properties.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace car_collider {

engine::GameObject& CarOf(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}

bool IsPlayer(engine::Collider& collider) {
  return collider.gameObject().CompareTag("Player") || CarOf(collider).CompareTag("Player");
}

bool IsCar(engine::Collider& collider) {
  if (collider.gameObject().CompareTag("Car")) return true;
  return CarOf(collider).GetComponentInChildren<CarProperties>(true) != nullptr;
}

}  // namespace car_collider
