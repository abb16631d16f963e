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
  // The bursts always play on the player car's effects, whoever hit the prop.
  CarParticlesLink& effects = CarParticlesLink::Of(TrackCar::PlayerRoot());
  if (TrackCar::IsPlayer(other)) {
    effects.PlayDestructableParticles(at, Type);
    gameObject().SetActive(false);
    return;
  }
  if (!TrackCar::IsOpponent(other)) return;
  auto* driver = TrackCar::Body(other).GetComponentInChildren<OpponentDriver>(true);
  if (driver && driver->SeenByCamera()) effects.PlayDestructableParticles(at, Type);
}
