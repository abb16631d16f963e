/*
 * Holds the counters and settings of one run as plain public data, readable and writable by field
 * name. A fresh record is an ongoing time trial on lap 1 of 1; keeping the lap number within
 * TotalLaps is up to its users.
 */
#pragma once
// The record of the running level, built from its LevelModel when the level starts.

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class LevelAttributes {
 public:
  Mode mode = Mode::TimeTrail;
  int CurrentLapNumber = 1;
  int AICars = 0;
  LevelState CurrentLevelState = LevelState::Ongoing;
  int TotalLaps = 1;
  int Prize = 0;
  int PrizePosition = 0;
  int TrafficCarsWrecked = 0;
  int AICarsWrecked = 0;
  int RampsJumped = 0;
  int CoinsCollected = 0;
  int RetryCounts = 0;

  int GetCurrentLapNumber() const { return CurrentLapNumber; }
  int GetAICarsCount() const { return AICars; }

  RECORD_FIELDS(mode, CurrentLapNumber, AICars, CurrentLevelState, TotalLaps, Prize, PrizePosition,
                TrafficCarsWrecked, AICarsWrecked, RampsJumped, CoinsCollected, RetryCounts)
};
