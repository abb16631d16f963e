#pragma once
// A respawn checkpoint: the player's car crossing it is put back here, facing along the road,
// after a reset. It stays on, so a later lap moves the reset pose on again; its cheer and its
// analytics count once.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class CheckPointModel : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  bool Counted() const { return counted_; }

 private:
  bool counted_ = false;
};
