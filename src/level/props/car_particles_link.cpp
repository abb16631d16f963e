/*
 * Looks up the effects under a car and falls back to one shared do-nothing instance, so callers
 * need no null check.
 */
#include "level/props/car_particles_link.h"

#include "platform/core/game_object.h"

namespace {
CarParticlesLink none;
}

CarParticlesLink& CarParticlesLink::Of(const engine::GameObject* car) {
  CarParticlesLink* link = car ? car->GetComponentInChildren<CarParticlesLink>(true) : nullptr;
  return link ? *link : none;
}
