/*
 * Asks the maker registered in the World for the car's driver; returns null when there is none.
 */
#include "level/checkpoints/player_driver_link.h"

#include "platform/core/world_link.h"

engine::Component* PlayerDriverLink::DriverFor(engine::GameObject& car) {
  PlayerDriverLink* link = engine::WorldLink<PlayerDriverLink>::GetOrAdopt();
  return link ? link->MakeDriver(car) : nullptr;
}
