#include "level/checkpoints/player_driver_link.h"

engine::Component* PlayerDriverLink::DriverFor(engine::GameObject& car) {
  PlayerDriverLink* link = link_.Get();
  return link ? link->MakeDriver(car) : nullptr;
}

void PlayerDriverLink::Set(const engine::Object& owner, PlayerDriverLink* link) {
  link_ = engine::Ref<PlayerDriverLink>::Of(owner, link);
}
