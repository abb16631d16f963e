/*
 * Splits a count of seconds into whole units and words the largest one that is not zero.
 */
#include "ui/menus/time_model.h"

#include <cmath>

#include <fmt/format.h>

TimeModel TimeModel::Split(float seconds_left) {
  const double t = std::max(0.0, static_cast<double>(seconds_left));
  TimeModel m;
  // A negative time counts as 0. 90061 seconds give 1 day, 1 hour, 1 minute and 1 second.
  m.days = static_cast<int>(std::floor(t / 86400));
  m.hours = static_cast<int>(std::floor(std::fmod(t, 86400) / 3600));
  m.minutes = static_cast<int>(std::floor(std::fmod(t, 3600) / 60));
  m.seconds = static_cast<int>(std::floor(std::fmod(t, 60)));
  return m;
}

std::string TimeModel::RemainingText() const {
  if (days > 0) return fmt::format("{0} days Remaining", days);
  if (hours > 0) return fmt::format("{0} hours Remaining", hours);
  if (minutes > 0) return fmt::format("{0} minutes Remaining", minutes);
  return fmt::format("{0} seconds Remaining", seconds);
}
