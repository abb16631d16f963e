#pragma once
// The mode component of arena levels (object "ArenaManager"): the shared open-course rules, and
// the level-failed screen's own audio listener while the car is off the track.

#include "modes/open_course_mode.h"

class ArenaModeManager : public OpenCourseMode {
  INVOKABLE(ArenaModeManager, Initialize, OnLevelComplete, OnLevelFailed)

 public:
  void OnLevelFailed() override;
};
