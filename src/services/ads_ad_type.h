#pragma once
// The advertising manager's ad kinds for its counters and readiness checks
// (`AdsManager::AdType`).

#include "data/game_enum.h"

GAME_ENUM(AdsAdType, iAd, rAd, rewardIAd)
