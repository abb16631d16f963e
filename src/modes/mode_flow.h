#pragma once
// ModeFlow is the level's (level/mode_flow.h); this name stays for code written before it moved.
#include "level/mode_flow.h"
