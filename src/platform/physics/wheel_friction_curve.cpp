#include "platform/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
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

float WheelFrictionCurve::Peak() const {
  return std::max(extremumValue, asymptoteValue) * stiffness;
}

}  // namespace engine
