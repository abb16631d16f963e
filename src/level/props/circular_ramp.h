#pragma once
// Inside a loop: the player car's tunnel flag is set, and a wrong-way warning ends.

#include "platform/core/component.h"

class CircularRamp : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
