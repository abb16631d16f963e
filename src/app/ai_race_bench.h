#pragma once
// `stuntcar --headless --bench race`: an all-AI race (the player on the autopilot and five
// opponents, three laps) and its speed figures.

#include <ostream>

#include "app/command_line.h"

namespace stuntcar {

int RunRaceBench(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace stuntcar
