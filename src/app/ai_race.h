#pragma once
// An all-AI race in a real environment: the player's car on the autopilot and the opponents of a
// racing level, driven to the end of their laps. The race benchmark runs it; the race tests use
// it to check that every car finishes and that a seed repeats its race.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace stuntcar {

struct AiRaceOptions {
  int environment = 2;  // an EnvironmentType with racing levels (0 Beach .. 3 NightBeach)
  int opponents = 5;    // -1: the first racing level's own opponents
  int laps = 3;         // 0: the first racing level's own laps
  std::string layout;   // a layout template raced instead of the level's own ("" the level's)
  std::uint64_t seed = 0;
  double max_seconds = 1200;  // game seconds before the race is given up
  // The work skipped headless because nothing reads it, and our own sampling of the opponents'
  // avoidance (false: done anyway, as a window would, and sampled by the avoidance query itself;
  // the race must come out the same).
  bool exact_savings = true;
};

struct AiRaceCar {
  std::string name;
  int laps = 0;  // the player's: one short of the race's when its last lap decides the level
  int position = -1;
  double finish_time = -1;   // game seconds at its last lap, -1 before
  double longest_stall = 0;  // longest run below walking pace after the start, seconds
  int resets = 0;
  // The farthest a reset put the car from the last waypoint or checkpoint it had passed (m).
  double worst_reset_offset = 0;
  double first_lap = -1;  // game seconds from the start to its first completed lap, -1 before
};

// Where a car stood when the race began.
struct AiRaceStart {
  std::string name;
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  glm::vec2 half_size{0.f};  // half the body box across and along
  std::string ground;        // the object straight below the car ("" none within 4 m)
  float along_route = 0;     // cosine between the car's heading and the nearest checkpoint's
};

struct AiRaceResult {
  std::string error;      // empty when the race could be set up
  bool finished = false;  // every opponent completed its laps and the player's race is decided
  double game_seconds = 0;
  double wall_seconds = 0;
  long long physics_steps = 0;
  std::vector<AiRaceCar> cars;      // the player first
  double decided_at = -1;           // game seconds until the player's level was decided
  std::vector<AiRaceStart> starts;  // the player first
  // Every car's last pose, bit for bit, folded into one number: two builds that race alike to the
  // last rounding give the same (the race lines' tenths hide a drift).
  std::uint64_t end_state = 0;

  double SimulatedPerWallSecond() const;
  double MicrosecondsPerCarStep() const;
};

AiRaceResult RunAiRace(const AiRaceOptions& options);

}  // namespace stuntcar
