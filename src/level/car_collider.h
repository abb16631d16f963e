#pragma once
// Which car a collider belongs to, for the track's triggers and the cars' contact rules. A car's
// body collider sits on its root, which carries the "Player" or "AI" tag; the rules that react to
// any car (written for colliders tagged "Car") ask `IsCar`, which sees every car's collider.

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace car_collider {

// The car's root (the collider's body), else the collider's object.
engine::GameObject& CarOf(engine::Collider& collider);
// The collider or its car is tagged "Player".
bool IsPlayer(engine::Collider& collider);
// A car's collider: tagged "Car", or on a body that carries the game's car component.
bool IsCar(engine::Collider& collider);

}  // namespace car_collider
