#pragma once
// `stuntcar --headless --bench race [--env NAME] [--opponents N]`: all-AI races (the player on
// the autopilot and N opponents, three laps) in each racing environment, and their speed figures
// per environment and in total.

#include <cstdint>
#include <ostream>

#include "app/ai_race.h"
#include "app/command_line.h"

namespace stuntcar {

int RunRaceBench(const CommandLine& line, std::ostream& out, std::ostream& err);

// The race's own lines of the benchmark (the result and each car's laps, place, finish, stalls
// and resets): two builds race alike when these read the same.
void PrintRaceLines(const AiRaceResult& r, const char* environment, int laps, std::uint64_t seed,
                    std::ostream& out);

}  // namespace stuntcar
