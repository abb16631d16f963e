#include "app/ai_race_bench.h"

#include <fmt/format.h>

#include <fstream>
#include <string>

#include "app/ai_race.h"

namespace stuntcar {

namespace {

// Resident memory from /proc, in MB (0 where there is none).
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

int RunRaceBench(const CommandLine& line, std::ostream& out, std::ostream& err) {
  // The figures come from the desert race; the other racing environments are raced after it
  // to show that every one of them finishes.
  int code = 0;
  for (int environment : {2, 0, 1, 3}) {
    if (const char* only = std::getenv("RACE_ENV"))
      if (std::atoi(only) != environment) continue;
    AiRaceOptions options;
    options.seed = line.seed;
    options.environment = environment;
    const AiRaceResult r = RunAiRace(options);
    if (!r.error.empty()) {
      err << "stuntcar: race benchmark: " << r.error << '\n';
      return 1;
    }
    out << fmt::format(
        "race in environment {}: {} cars, {} laps, seed {}: {} after {:.1f} game s\n", environment,
        r.cars.size(), options.laps, options.seed, r.finished ? "finished" : "NOT finished",
        r.game_seconds);
    for (const AiRaceCar& c : r.cars)
      out << fmt::format(
          "  {:<8} laps {} position {} finish {:.1f} s longest stall {:.1f} s resets {}\n", c.name,
          c.laps, c.position, c.finish_time, c.longest_stall, c.resets);
    out << fmt::format("simulated seconds per wall second: {:.1f}\n", r.SimulatedPerWallSecond());
    out << fmt::format("wall microseconds per car per physics step: {:.2f}\n",
                       r.MicrosecondsPerCarStep());
    out << fmt::format("physics steps: {}, wall seconds: {:.2f}, resident MB: {:.0f}\n",
                       r.physics_steps, r.wall_seconds, ResidentMegabytes());
    if (!r.finished) code = 1;
  }
  return code;
}

}  // namespace stuntcar
