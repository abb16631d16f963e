#pragma once
// One gear of a car: its ratio, its top speed (km/h) and the speed at which the gearbox moves on.

#include "platform/assets/fields.h"

struct Gear {
  float maxRatio = 1;
  int maxSpeed = 0;
  int targetSpeedForNextGear = 0;
  RECORD_FIELDS(maxRatio, maxSpeed, targetSpeedForNextGear)
};
