#pragma once
// The mode component of air-borne levels (object "AirBorneManager"): the shared open-course
// rules; the drift button is hidden, as the decks leave no room to drift.

#include "modes/open_course_mode.h"

class AirBorneMode : public OpenCourseMode {
  INVOKABLE(AirBorneMode, Initialize, OnLevelComplete, OnLevelFailed)

 public:
  void Initialize() override;
};
