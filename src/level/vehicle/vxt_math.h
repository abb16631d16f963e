#pragma once
// Small numeric helpers of the vehicle module.

#include <algorithm>
#include <cmath>

namespace vxt {

inline float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float from, float to, float max_delta) {
  if (std::fabs(to - from) <= max_delta) return to;
  return from + (to > from ? max_delta : -max_delta);
}
// Critically damped approach toward `target` over about `smooth_time` seconds; `velocity` is
// carried between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.f / smooth_time;
  const float x = omega * dt;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = 0.f;
  }
  return out;
}
// std::pow(x, 10), which is exactly 0 and 1 at 0 and 1 (a pedal let go or floored): the call
// is only paid between.
inline float Pow10(float x) {
  if (x == 0.f) return 0.f;
  return x == 1.f ? 1.f : std::pow(x, 10.f);
}
// Angle in 0..360. fmod of an angle inside one turn is the angle itself, so the call is only
// paid past it.
inline float Wrap360(float degrees) {
  float d = std::fabs(degrees) < 360.f ? degrees : std::fmod(degrees, 360.f);
  return d < 0.f ? d + 360.f : d;
}
// Signed difference b - a in -180..180.
inline float DeltaAngle(float a, float b) {
  float d = Wrap360(b - a);
  return d > 180.f ? d - 360.f : d;
}

}  // namespace vxt
