#pragma once
// Volume conversions between a linear level (sliders, 0..1) and mixer decibels.

namespace engine {

// The quietest level a mixer parameter takes; at or below it a group is silent.
inline constexpr float kSilentDecibels = -80.f;

// 20 * log10(clamp(v, 0.0001, 1)): 0 gives -80 dB, 0.5 about -6.02 dB, 1 gives 0 dB.
float LinearToDecibels(float linear);
// The inverse, with -80 dB and below (and NaN) mapped to true silence.
float DecibelsToLinear(float decibels);

}  // namespace engine
