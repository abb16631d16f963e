#pragma once
// The modes asset (ScriptableObject/ModesData): one ModeModel per Mode value, in order.

#include <string>
#include <vector>

#include "data/mode_model.h"
#include "platform/assets/fields.h"

class ModesScriptableObject {
 public:
  std::vector<ModeModel> _ModesData;
  RECORD_FIELDS(_ModesData)

  // Most opponents a level may have: the layouts hold this many start positions.
  static constexpr int kMaxOpponents = 5;
  // Levels the Racing, Chase and Elimination lists need: the mode button moves on from a mode
  // once exactly this many of its levels have a star.
  static constexpr int kMainModeLevels = 15;

  bool Validate(std::string* error) const;
  // The checks of one level that do not depend on its mode (also used for the tutorial level).
  static bool ValidateLevel(const LevelModel& level, std::string_view path, std::string* error);
};
