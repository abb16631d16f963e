#pragma once
// What the track props ask of a car's particle effects (the particles manager on each car):
// breakable-prop bursts, the water or mud spray while in a puddle, the pickup sparkle of an
// opponent and the portal's exit burst. The car's effects component implements it and is found
// under the car's root; a car without one skips the calls.
//
//   CarParticlesLink::Of(car_root).PlayPortalOutParticles();

#include <glm/vec3.hpp>

#include "data/game_enum.h"

namespace engine {
class GameObject;
}

GAME_ENUM(DestructableObjectType, None, Stone)
GAME_ENUM(PuddleType, Water, Mud)

class CarParticlesLink {
 public:
  virtual ~CarParticlesLink() = default;
  virtual void PlayDestructableParticles(const glm::vec3& position, DestructableObjectType type) {}
  virtual void SetWaterParticlesStatus(bool on, PuddleType type) {}
  // An opponent took a nitro pickup: its pickup sparkle, marked as an opponent's, plays.
  virtual void PlayCollectiblesParticle(bool is_ai) {}
  virtual void PlayPortalOutParticles() {}

  // The effects of the car whose root is `car`; a do-nothing one when it has none.
  static CarParticlesLink& Of(const engine::GameObject* car);
};
