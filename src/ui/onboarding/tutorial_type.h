#pragma once
// The lessons of the main-menu tutorial; the tuning panel compares the lesson on screen with them.

#include "data/game_enum.h"

GAME_ENUM(TutorialType, None, CarBuy, CarSelect, Tuning, AccelerationUpgrade, TopSpeedUpgrade,
          HandlingUpgrade, NitroUpgrade, PlayButton, Modes, LevelSelection)
