/*
 * Runs all-AI races one after another, in one environment or in all four of a fixed table, and
 * reports the simulation speed as text. RunRaceBench passes the command line's seed and opponent
 * count to RunAiRace, then prints the outcome through PrintRaceLines ahead of its own timing
 * lines. Game seconds, wall seconds and car steps add up across the races for a closing total. The
 * exit code is 0 only if no race failed to set up or to finish.
 */
#include "app/ai_race_bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>

#include "app/ai_race.h"

namespace stuntcar {

namespace {

struct RacingEnvironment {
  const char* name;
  int type;  // its EnvironmentType value
};
// The desert first, as the first level of the game.
constexpr RacingEnvironment kEnvironments[] = {
    {"Desert", 2}, {"Beach", 0}, {"Winter", 1}, {"NightBeach", 3}};

bool SameName(std::string_view a, std::string_view b) {
  // Given both ends, std::equal also compares lengths, so a prefix such as "Des" does not match
  // "Desert".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Resident memory from /proc, in MB (0 where there is none).
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  // The kernel gives this figure in kB and stod stops at the unit: 51200 kB becomes 50 MB.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

void PrintRaceLines(const AiRaceResult& r, const char* environment, int laps, std::uint64_t seed,
                    std::ostream& out) {
  out << fmt::format("race in {}: {} cars, {} laps, seed {}: {} after {:.1f} game s\n", environment,
                     r.cars.size(), laps, seed, r.finished ? "finished" : "NOT finished",
                     r.game_seconds);
  for (const AiRaceCar& c : r.cars)
    out << fmt::format(
        "  {:<8} laps {} position {} finish {:.1f} s longest stall {:.1f} s resets {}\n", c.name,
        c.laps, c.position, c.finish_time, c.longest_stall, c.resets);
  out << fmt::format("  end state {:016x}\n", r.end_state);
}

int RunRaceBench(const CommandLine& line, std::ostream& out, std::ostream& err) {
  int code = 0;
  double game_seconds = 0, wall_seconds = 0, car_steps = 0;
  int races = 0;
  for (const RacingEnvironment& environment : kEnvironments) {
    if (line.bench_env && !SameName(*line.bench_env, environment.name)) continue;
    AiRaceOptions options;
    options.seed = line.seed;
    options.environment = environment.type;
    options.opponents = line.bench_opponents;
    const AiRaceResult r = RunAiRace(options);
    // A failed set-up ends the run without a total; an unfinished race only sets the code, and the
    // remaining ones still run.
    if (!r.error.empty()) {
      err << "stuntcar: race benchmark: " << environment.name << ": " << r.error << '\n';
      return 1;
    }
    PrintRaceLines(r, environment.name, options.laps, options.seed, out);
    out << fmt::format(
        "{}: simulated seconds per wall second {:.1f}, wall microseconds per car per physics step "
        "{:.2f}\n",
        environment.name, r.SimulatedPerWallSecond(), r.MicrosecondsPerCarStep());
    // RunAiRace has destroyed its world by now, so this is the memory still held afterwards, not
    // the race's peak.
    out << fmt::format("physics steps: {}, wall seconds: {:.2f}, resident MB: {:.0f}\n",
                       r.physics_steps, r.wall_seconds, ResidentMegabytes());
    game_seconds += r.game_seconds;
    wall_seconds += r.wall_seconds;
    // Totals divide sums instead of averaging rates: 600 game s in 10 wall s and 600 in 30 give
    // 1200 / 40 = 30, not 40.
    car_steps += static_cast<double>(r.physics_steps) * static_cast<double>(r.cars.size());
    ++races;
    if (!r.finished) code = 1;
  }
  if (races > 0)
    out << fmt::format(
        "total of {} races, {} opponents: simulated seconds per wall second {:.1f}, wall "
        "microseconds per car per physics step {:.2f}, resident MB: {:.0f}\n",
        races, line.bench_opponents, wall_seconds > 0 ? game_seconds / wall_seconds : 0,
        car_steps > 0 ? wall_seconds * 1e6 / car_steps : 0, ResidentMegabytes());
  return code;
}

}  // namespace stuntcar
