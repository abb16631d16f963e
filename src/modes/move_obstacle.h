#pragma once
// A test obstacle that turns about its own up axis at `speed` degrees a second.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class moveObstacle : public engine::Component {
 public:
  float speed = 5;
  RECORD_FIELDS(speed)

  void Update() override;
};
