#pragma once
// One set of raw vehicle inputs: written by the on-screen controls or the keyboard, read by the
// driving model.

#include "platform/assets/fields.h"

struct VXT_Inputs {
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float clutchInput = 0;
  float handbrakeInput = 0;
  float boostInput = 0;
  int gearInput = 0;
  float orbitX = 0;
  float orbitY = 0;
  float scroll = 0;
  RECORD_FIELDS(throttleInput, brakeInput, steerInput, clutchInput, handbrakeInput, boostInput,
                gearInput, orbitX, orbitY, scroll)
};
