#pragma once
// Drift-assist angle band and the chase camera's rotation damping while drifting.

#include "platform/assets/fields.h"

class DriftAttributes {
 public:
  float MinimumDriftAngle = 0;
  float MaximumDriftAngle = 0;
  float RotationDampingWhileDrift = 0;
  RECORD_FIELDS(MinimumDriftAngle, MaximumDriftAngle, RotationDampingWhileDrift)
  friend bool operator==(const DriftAttributes&, const DriftAttributes&) = default;
};
