#pragma once
// The tutorial-level asset (ScriptableObject/LevelData): the level of the gameplay tutorial.

#include "data/level_model.h"
#include "platform/assets/fields.h"

class LevelScriptableObject {
 public:
  LevelModel TutorialData;
  RECORD_FIELDS(TutorialData)
  bool Validate(std::string* error) const;
};
