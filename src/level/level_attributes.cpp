/*
 * Fills the record from the level's data; the tutorial flag wins over the selected mode, and
 * unlisted members keep their defaults.
 */
#include "level/level_attributes.h"

#include "data/level_model.h"

LevelAttributes::LevelAttributes(const LevelModel& level, Mode selected, bool tutorial)
    : mode(tutorial ? Mode::Tutorial : selected),
      AICars(static_cast<int>(level.AIData.AICARS.size())),
      TotalLaps(level.LapData.TotalLaps),
      Prize(level.Prize) {}
