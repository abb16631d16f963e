#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0 and 1 at 1; back, elastic and
// bounce curves overshoot or rebound in between). The standard curve family, written out here.

namespace engine {

// Stored as these numbers in scene files.
enum class Ease : int {
  Linear = 0,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The curve's value at `t` (clamped to 0..1).
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
