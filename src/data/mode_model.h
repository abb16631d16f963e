#pragma once
// One game mode: its levels and the switches of its level set-up.

#include <string>
#include <vector>

#include "data/enumerations.h"
#include "data/level_model.h"
#include "platform/assets/fields.h"

class ModeModel {
 public:
  std::string ModeName;
  // Indexed by the profile's SelectedLevel.
  std::vector<LevelModel> LevelsData;
  int NumberOfTrafficVehicles = 0;
  // The layout is picked by LevelModel::LevelIndex, else by LevelModel::LapLength.
  bool IsLevelNumberBased = false;
  // The player's car takes the custom physics template.
  bool ApplyCarCustomProperties = false;
  // A reset puts the car back at its last checkpoint.
  bool IsCheckPointBasedReset = false;
  // The level starts without the countdown cutscene.
  bool IgnoreCountDownCutscene = false;
  CanvasType _CanvasType = CanvasType::Normal;

  RECORD_FIELDS(ModeName, LevelsData, NumberOfTrafficVehicles, IsLevelNumberBased,
                ApplyCarCustomProperties, IsCheckPointBasedReset, IgnoreCountDownCutscene,
                _CanvasType)
};
