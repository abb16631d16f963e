#pragma once
// StuntModeModel is a layout spot of the level (level/layout/stunt_mode_model.h); this name stays
// for code written before it moved.
#include "level/layout/stunt_mode_model.h"
