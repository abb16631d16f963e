#pragma once
// The per-level record the level builds at start from the running level's data: counters the
// mode components, the HUD and the result screens read and write directly.

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class LevelModel;

class LevelAttributes {
 public:
  Mode mode = Mode::TimeTrail;
  int CurrentLapNumber = 1;
  int AICars = 0;
  LevelState CurrentLevelState = LevelState::Ongoing;
  int TotalLaps = 0;
  int Prize = 0;
  int PrizePosition = 0;
  int TrafficCarsWrecked = 0;
  int AICarsWrecked = 0;
  int RampsJumped = 0;
  int CoinsCollected = 0;
  int RetryCounts = 0;
  RECORD_FIELDS(mode, CurrentLapNumber, AICars, CurrentLevelState, TotalLaps, Prize, PrizePosition,
                TrafficCarsWrecked, AICarsWrecked, RampsJumped, CoinsCollected, RetryCounts)

  LevelAttributes() = default;
  // `tutorial`: the gameplay tutorial, whose mode is always Tutorial.
  LevelAttributes(const LevelModel& level, Mode selected, bool tutorial);

  int GetCurrentLapNumber() const { return CurrentLapNumber; }
  int GetAICarsCount() const { return AICars; }
};
