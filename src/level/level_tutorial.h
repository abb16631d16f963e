#pragma once
// What the level asks of the gameplay tutorial's lessons: the buttons once the start hands over,
// the lessons' own game start, and a lesson shown by the intro's cut-scene. The lessons (the
// front layer's TutorialManager) register themselves in their World; without them the tutorial
// level simply has no lessons.
//
//   if (LevelTutorial* lessons = LevelTutorial::Get()) lessons->ShowButtons();

#include "platform/core/world_link.h"

class LevelTutorial {
 public:
  virtual ~LevelTutorial() = default;
  virtual void ShowButtons() = 0;
  virtual void OnGameStart() = 0;
  // Shows lesson `step` (1 throttle ... 5 double nitro, 6 the end).
  virtual void ShowLesson(int step) = 0;

  static LevelTutorial* Get() { return engine::WorldLink<LevelTutorial>::Get(); }
};
