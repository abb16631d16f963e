#pragma once
// Hides (`In`) and then shows (`Out`) the environment's boundary walls as the player car passes.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class BoundaryToogler : public engine::Component {
 public:
  bool In = false;
  bool Out = false;
  RECORD_FIELDS(In, Out)

  void OnTriggerEnter(engine::Collider& other) override;
};
