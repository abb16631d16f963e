#pragma once
// Tyre grip by slip: rises linearly from 0 to (extremumSlip, extremumValue), then runs straight
// to (asymptoteSlip, asymptoteValue) and stays flat after; both values are scaled by stiffness.
// The wheel multiplies the value by the load on the tyre to get a force.

#include <algorithm>
#include <cmath>

#include "platform/assets/fields.h"

namespace engine {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.f;
  RECORD_FIELDS(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness)

  // Grip at |slip| (the sign of the slip is ignored). Inline: each wheel asks twice a step.
  float Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip) {
      value = extremumSlip > 0.f ? s / extremumSlip * extremumValue : extremumValue;
    } else if (s < asymptoteSlip) {
      const float span = asymptoteSlip - extremumSlip;
      value = extremumValue + (s - extremumSlip) / span * (asymptoteValue - extremumValue);
    } else {
      // An asymptote at or before the extremum: the curve drops straight to its asymptote.
      value = asymptoteSlip > extremumSlip || s > extremumSlip ? asymptoteValue : extremumValue;
    }
    return value * stiffness;
  }
  // Highest grip anywhere on the curve.
  float Peak() const { return std::max(extremumValue, asymptoteValue) * stiffness; }

  static WheelFrictionCurve DefaultForward() { return {0.4f, 1.f, 0.8f, 0.5f, 1.f}; }
  static WheelFrictionCurve DefaultSideways() { return {0.2f, 1.f, 0.5f, 0.75f, 1.f}; }
};

// Suspension spring: force = spring * (rest extension - extension) + damper * compression speed,
// where the rest extension is targetPosition * suspensionDistance (1 fully extended).
struct JointSpring {
  float spring = 35000.f;
  float damper = 4500.f;
  float targetPosition = 0.5f;
  RECORD_FIELDS(spring, damper, targetPosition)
};

}  // namespace engine
