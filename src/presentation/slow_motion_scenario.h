#pragma once
// Why the game is slowed: a wreck also switches the chase camera to its wreck view.

#include "data/game_enum.h"

GAME_ENUM(SlowMotionScenario, Wreckage, rampJump, None)
