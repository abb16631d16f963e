#pragma once
// Marks a ramp's run-up in the layouts; it has no behaviour of its own.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class RampDetection : public engine::Component {
 public:
  bool In = false;
  RECORD_FIELDS(In)
};
