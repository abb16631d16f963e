#pragma once
// Seconds left split into days, hours, minutes and seconds, and the shop's text for them.

#include <string>

#include "platform/assets/fields.h"

class TimeModel {
 public:
  int days = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  RECORD_FIELDS(days, hours, minutes, seconds)

  static TimeModel Split(float seconds_left);
  // The first unit that is not zero: "2 hours Remaining"; seconds also when they are 0.
  std::string RemainingText() const;
};
