#pragma once
// Kinds of icon the reward fly effect moves to a counter.

#include "data/game_enum.h"

GAME_ENUM(RewardItemType, Cash, Gems, piggyCash, freeSpin, booster, Coins)
