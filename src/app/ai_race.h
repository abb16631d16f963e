#pragma once
// An all-AI race in a real environment: the player's car on the autopilot and the opponents of a
// racing level, driven to the end of their laps. The race benchmark runs it; the race tests use
// it to check that every car finishes and that a seed repeats its race.

#include <cstdint>
#include <string>
#include <vector>

namespace stuntcar {

struct AiRaceOptions {
  int environment = 2;  // an EnvironmentType with racing levels (0 Beach .. 3 NightBeach)
  int opponents = 5;
  int laps = 3;
  std::uint64_t seed = 0;
  double max_seconds = 1200;  // game seconds before the race is given up
};

struct AiRaceCar {
  std::string name;
  int laps = 0;  // the player's: one short of the race's when its last lap decides the level
  int position = -1;
  double finish_time = -1;   // game seconds at its last lap, -1 before
  double longest_stall = 0;  // longest run below walking pace after the start, seconds
  int resets = 0;
};

struct AiRaceResult {
  std::string error;      // empty when the race could be set up
  bool finished = false;  // every opponent completed its laps and the player's race is decided
  double game_seconds = 0;
  double wall_seconds = 0;
  long long physics_steps = 0;
  std::vector<AiRaceCar> cars;  // the player first

  double SimulatedPerWallSecond() const;
  double MicrosecondsPerCarStep() const;
};

AiRaceResult RunAiRace(const AiRaceOptions& options);

}  // namespace stuntcar
