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
  AiRaceOptions options;
  options.seed = line.seed;
  const AiRaceResult r = RunAiRace(options);
  if (!r.error.empty()) {
    err << "stuntcar: race benchmark: " << r.error << '\n';
    return 1;
  }
  out << fmt::format("race: {} cars, {} laps, seed {}: {} after {:.1f} game s\n", r.cars.size(),
                     options.laps, options.seed, r.finished ? "finished" : "NOT finished",
                     r.game_seconds);
  for (const AiRaceCar& c : r.cars)
    out << fmt::format("  {:<8} laps {} position {} finish {:.1f} s longest stall {:.1f} s\n",
                       c.name, c.laps, c.position, c.finish_time, c.longest_stall);
  out << fmt::format("simulated seconds per wall second: {:.1f}\n", r.SimulatedPerWallSecond());
  out << fmt::format("wall microseconds per car per physics step: {:.2f}\n",
                     r.MicrosecondsPerCarStep());
  out << fmt::format("physics steps: {}, wall seconds: {:.2f}, resident MB: {:.0f}\n",
                     r.physics_steps, r.wall_seconds, ResidentMegabytes());
  return r.finished ? 0 : 1;
}

}  // namespace stuntcar
