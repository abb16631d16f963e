/*
 * Defines the three-valued enum that tells how a racing car stands.
 */
#pragma once
#include "data/game_enum.h"

GAME_ENUM(RacingCarState, Moving, Completed, Eliminated)
