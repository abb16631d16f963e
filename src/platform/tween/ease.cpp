/*
 * Turns a tween's linear progress into eased progress with closed-form formulas, without keeping
 * any state between calls. EaseValue settles both ends first, so the formulas behind its switch
 * only see t strictly between 0 and 1. The bounce and elastic families are built from a single
 * "out" helper each: the "in" form is that curve turned about the middle, 1 - f(1 - t), and the
 * "in-out" form squeezes one of each into half the time and half the height.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // about 10 % overshoot
// The in-out form halves the height of each half, so it needs a stronger pull (about 2.59) to
// still overshoot by roughly 10 %.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;

// Four parabolas that all touch 1 where they meet, because n equals d * d: at t = 1 / d the first
// gives exactly 1. The later ones dip to 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// A sine wave dying away around 1. The quarter-period shift starts it at sin(-90°) = -1, hence at
// 0; at t = 1 a remnant of up to 1/1024 would be left, so the ends are returned outright.
float OutElastic(float t, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = period / 4;
  return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

float InElastic(float t, float period) {
  return 1 - OutElastic(1 - t, period);
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Exact ends matter for the exponential curves too: InExpo's formula would give 1/1024 at 0.
  if (!(t > 0)) return 0.f;  // also NaN
  if (t >= 1) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // In-out curves switch formula at the midpoint, where both halves give 0.5; here t = 0.75
      // gives 1 - 0.25 / 2 = 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::InExpo:
      return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::InElastic:
      return InElastic(t, kElasticPeriod);
    case Ease::OutElastic:
      return OutElastic(t, kElasticPeriod);
    case Ease::InOutElastic:
      return t < 0.5f ? InElastic(2 * t, kElasticInOutPeriod) / 2
                      : 0.5f + OutElastic(2 * t - 1, kElasticInOutPeriod) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0; the curve peaks near t = 0.58 at about 1.1, then settles back to 1.
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                 : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) /
                       2;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a number outside the enum, which then behaves as Linear.
  return t;
}

const char* EaseName(Ease ease) {
  static const char* const kNames[] = {
      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
      "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
      "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
      "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
      "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
      "InOutBounce"};
  // The value indexes the table directly, so the names must keep the enum's order.
  const int i = static_cast<int>(ease);
  return i >= 0 && i < static_cast<int>(sizeof kNames / sizeof *kNames) ? kNames[i] : "?";
}

}  // namespace engine
