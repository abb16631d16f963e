#pragma once
// A finish gate: the player's car reaching its trigger (or, with `isOnCollider`, touching its
// solid part) completes the running level and starts the level-end cut-scene. A decided level
// (completed, failed) is left as it is.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class FinishPoint : public engine::Component {
 public:
  bool isOnCollider = false;
  RECORD_FIELDS(isOnCollider)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};
