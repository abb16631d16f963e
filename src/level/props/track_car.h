#pragma once
// Which car a track prop's collider met. A car's parts are the colliders under its body (the
// object with its rigid body); the player car's body is tagged "Player", an opponent's "AI".
// The props that react to "any car" take either.

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class CarProperties;

class TrackCar {
 public:
  // The car's root object for a collider of a car (its rigid body's object), else the
  // collider's own object.
  static engine::GameObject& Body(engine::Collider& collider);
  static engine::GameObject& Body(engine::GameObject& part);
  // The collider (or its body) carries the tag.
  static bool Tagged(engine::Collider& collider, const char* tag);
  static bool Tagged(engine::GameObject& part, const char* tag);
  static bool IsPlayer(engine::Collider& c) { return Tagged(c, "Player"); }
  static bool IsOpponent(engine::Collider& c) { return Tagged(c, "AI"); }
  // A car of either side: tagged "Player", "AI" or "Car" and carrying a CarProperties.
  static CarProperties* AnyCar(engine::GameObject& part);
  // The player car's CarProperties when `part` belongs to it.
  static CarProperties* PlayerCar(engine::GameObject& part);
  // The player car's root (the scene's one player CarProperties), or nullptr.
  static engine::GameObject* PlayerRoot();
};
