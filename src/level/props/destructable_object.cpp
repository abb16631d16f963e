#include "level/props/destructable_object.h"

#include "level/opponent_driver.h"
#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

REGISTER_COMPONENT(DestructableObject)

void DestructableObject::OnTriggerEnter(engine::Collider& other) {
  const glm::vec3 at = transform().Position() + ParticlesOffset;
  // Each car's own effects burst the prop: an opponent's hit does not reach for the player car's.
  CarParticlesLink& effects = CarParticlesLink::Of(&TrackCar::Body(other));
  if (TrackCar::IsPlayer(other)) {
    if (broken_) return;
    broken_ = true;
    effects.PlayDestructableParticles(at, Type);
    // The prop's model goes; its trigger stays where it is (a still collider switched off during
    // a race is rebuilt into the wheels' ray index and slowed the cars that drove past).
    for (engine::Transform* child : transform().Children()) child->gameObject().SetActive(false);
    return;
  }
  if (broken_) return;
  if (!TrackCar::IsOpponent(other)) return;
  auto* driver = TrackCar::Body(other).GetComponentInChildren<OpponentDriver>(true);
  if (driver && driver->SeenByCamera()) effects.PlayDestructableParticles(at, Type);
}
