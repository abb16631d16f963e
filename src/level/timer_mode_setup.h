#pragma once
// What the level sets on the level timer it adds for a mode (TimeTrailManager): which of the
// timer's rules the mode does without.

class TimerModeSetup {
 public:
  virtual ~TimerModeSetup() = default;
  virtual void IgnoreRules(bool laps_complete, bool timer_level_fail, bool timer_reset) = 0;
};
