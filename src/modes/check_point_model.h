#pragma once
// A respawn checkpoint: the player's car crossing it is put back here after a reset. Each one
// counts once, then switches itself off.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class CheckPointModel : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
