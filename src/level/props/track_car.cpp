/*
 * Works out which car a collider or object belongs to, for the props beside the track. Everything
 * rests on Body, which climbs from a part to the object holding the rigid body; the tag tests and
 * the CarProperties lookups start from there.
 */
#include "level/props/track_car.h"

#include "level/car_properties.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

engine::GameObject& TrackCar::Body(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}

engine::GameObject& TrackCar::Body(engine::GameObject& part) {
  if (auto* body = part.GetComponentInParent<engine::Rigidbody>()) return body->gameObject();
  return part;
}

bool TrackCar::Tagged(engine::Collider& collider, const char* tag) {
  // The part's own tag is tested first, then the body's, so an untagged wheel under a tagged body
  // still counts.
  return collider.gameObject().CompareTag(tag) || Body(collider).CompareTag(tag);
}

bool TrackCar::Tagged(engine::GameObject& part, const char* tag) {
  return part.CompareTag(tag) || Body(part).CompareTag(tag);
}

CarProperties* TrackCar::AnyCar(engine::GameObject& part) {
  if (!Tagged(part, "Player") && !Tagged(part, "AI") && !Tagged(part, "Car")) return nullptr;
  engine::GameObject& body = Body(part);
  // The properties may sit below the body or above the part, so the search goes down from the body
  // first and then up from the part.
  if (auto* props = body.GetComponentInChildren<CarProperties>(true)) return props;
  return part.GetComponentInParent<CarProperties>();
}

CarProperties* TrackCar::PlayerCar(engine::GameObject& part) {
  CarProperties* props = AnyCar(part);
  // The tag alone is not enough: the properties found must be the very object registered as the
  // player's.
  return props && props == CarProperties::_CarProperties.Get() ? props : nullptr;
}

engine::GameObject* TrackCar::PlayerRoot() {
  CarProperties* props = CarProperties::_CarProperties.Get();
  return props ? &TrackCar::Body(props->gameObject()) : nullptr;
}
