#pragma once
// Contact damage on a car: while the player's car is health-based, every solid contact of this
// car costs the player's car twice the contact's speed in health (halves round to even). At zero
// the car is wrecked (its engine off, its driver idle) and the level fails. Later contacts do
// nothing until the health is restored.

#include "platform/core/component.h"

class PlayerHealth : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;

  // The damage rule for one contact at `relative_speed`; false when it did nothing (no player
  // car, or its health is not counted).
  bool TakeHit(float relative_speed);
};
