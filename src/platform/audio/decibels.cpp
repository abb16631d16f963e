/*
 * Converts between linear levels and decibels, treating NaN as silence both ways.
 */
#include "platform/audio/decibels.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LinearToDecibels(float linear) {
  if (std::isnan(linear)) linear = 0;
  return 20.f * std::log10(std::clamp(linear, 0.0001f, 1.f));
}

float DecibelsToLinear(float decibels) {
  if (std::isnan(decibels) || decibels <= kSilentDecibels) return 0;
  // -20 dB gives 0.1 and +20 dB gives 10.
  return std::pow(10.f, decibels / 20.f);
}

}  // namespace engine
