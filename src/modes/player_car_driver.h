#pragma once
// Gives the player's car its own driver when the drift assist first needs one: a driver
// component in its player mode (it drives toward the drift assist's next checkpoint), switched
// off until the drift takes the wheel. One in the level rig.

#include "level/checkpoints/player_driver_link.h"
#include "platform/core/component.h"

class PlayerCarDriver : public engine::Component, public PlayerDriverLink {
 public:
  void Awake() override;
  engine::Component* MakeDriver(engine::GameObject& car) override;
};
