#pragma once
// One level of a mode, with its laps, timer and opponents. Saved as JSON in "LevelsData" (only
// `CompletedStarsCount` is read back, but the field order is the stored format all the same).

#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class LapModel {
 public:
  LapType _LapType = LapType::Finite;
  int TotalLaps = -1;
  RECORD_FIELDS(_LapType, TotalLaps)
  friend bool operator==(const LapModel&, const LapModel&) = default;
};

class TimerModel {
 public:
  TimeType _TimeType = TimeType::Fixed;
  // Seconds.
  int TimeDuration = -1;
  RECORD_FIELDS(_TimeType, TimeDuration)
  friend bool operator==(const TimerModel&, const TimerModel&) = default;
};

class AIAttributes {
 public:
  AIDifficulty Difficulty = AIDifficulty::Easy;
  RECORD_FIELDS(Difficulty)
  friend bool operator==(const AIAttributes&, const AIAttributes&) = default;
};

class AIModel {
 public:
  // Waypoint index from which opponents start.
  int OpponentStartingIndexOfWayPoint = 0;
  int OpponentEndingIndexOfWayPoint = 68;
  // One entry per opponent.
  std::vector<AIAttributes> AICARS;
  RECORD_FIELDS(OpponentStartingIndexOfWayPoint, OpponentEndingIndexOfWayPoint, AICARS)
  friend bool operator==(const AIModel&, const AIModel&) = default;
};

class LevelModel {
 public:
  EnvironmentType Environment = EnvironmentType::Beach;
  bool IsUnlocked = true;
  // Unlocked by a rewarded ad.
  bool IsRadUnlocked = false;
  // 0 to 3; never lowered.
  int CompletedStarsCount = 0;
  // Stars of the mode needed to unlock the level.
  int StarsNeededToUnlock = 0;
  int StartingPointPrefabIndex = 0;
  // Layout variant when the mode is not level-number based.
  ::LapLength LapLength = ::LapLength::Full;
  bool StartLevelWithPlayerCarinMotion = false;
  bool StartLevelWithAICarinMotion = false;
  bool AdvanceTheAiCarsStartingPosition = false;
  // Coins of a win before the place factor.
  int Prize = 0;
  bool AllowAIHealthRestoreafterwreckages = true;
  // Stunt spots of a stunts level, in order.
  std::vector<StuntTypes> Stunts;
  LapModel LapData;
  // Layout of a level-number-based mode.
  Level LevelIndex = Level::None;
  TimerModel TimerData;
  AIModel AIData;

  RECORD_FIELDS(Environment, IsUnlocked, IsRadUnlocked, CompletedStarsCount, StarsNeededToUnlock,
                StartingPointPrefabIndex, LapLength, StartLevelWithPlayerCarinMotion,
                StartLevelWithAICarinMotion, AdvanceTheAiCarsStartingPosition, Prize,
                AllowAIHealthRestoreafterwreckages, Stunts, LapData, LevelIndex, TimerData, AIData)
  friend bool operator==(const LevelModel&, const LevelModel&) = default;
};
