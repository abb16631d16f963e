#pragma once
// A point of a driving route: the autopilot and the opponents aim at it at up to `targetSpeed`
// km/h and count it reached within `radius` metres. One sits on every checkpoint.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class VXT_Waypoint : public engine::Component {
 public:
  float targetSpeed = 240;
  float radius = 20;
  RECORD_FIELDS(targetSpeed, radius)
};
