#pragma once
// Which car a collider belongs to, for the track's triggers: the collider's own object or the
// object of the body it rides on carries the tag.

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace player_car_collider {

// The car's root (the collider's body), else the collider's object.
engine::GameObject& CarOf(engine::Collider& collider);
// The collider or its car is tagged "Player".
bool IsPlayer(engine::Collider& collider);

}  // namespace player_car_collider
