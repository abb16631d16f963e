/*
 * Races the layouts that the game's data names and judges whether cars can get round them. The
 * levels are first boiled down to a list of distinct layouts, so one shared by several levels is
 * raced once. An AI race is then run on each, the cars' figures are folded into the worst case for
 * the layout, and a row is printed with a verdict. A layout that fails does not stop the others;
 * it turns the exit code to 1.
 */
#include "app/drive_bench.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "app/ai_race.h"
#include "data/environment_scriptable_object.h"
#include "data/level_scriptable_object.h"
#include "data/modes_scriptable_object.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "platform/assets/data_asset.h"

namespace stuntcar {

namespace {

constexpr int kRacingEnvironments = 4;  // Beach, Winter, Desert, NightBeach
constexpr int kLaps = 2;
constexpr double kLongestStall = 3.05;  // the un-sticking rule's 3 s, give or take a frame
constexpr double kSlowestAutopilot = 1.5;
// A reset puts the car back at the last waypoint or checkpoint it passed; when another car
// stands there it may stand up to three car lengths back along the road.
constexpr double kFarthestReset = 25;

// Takes a copy because it sorts. An even count averages the middle two: 30, 20, 40, 24 gives 27.
// No values give -1, which the verdict's "median > 0" test leaves out.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The path alone decides what counts as the same layout: the environment of the first level to
// name it is kept, and later levels only add to its uses.
void Add(std::vector<DriveLayout>& out, int environment, const std::string& path,
         const std::string& use) {
  for (DriveLayout& l : out)
    if (l.path == path) {
      l.uses += ", " + use;
      return;
    }
  out.push_back({environment, path, use});
}

}  // namespace

std::vector<DriveLayout> LayoutsTheDataNames(std::string* error) {
  std::vector<DriveLayout> out;
  auto modes = engine::LoadDataAsset<ModesScriptableObject>(ScriptableobjectManager::kModesData);
  auto envs =
      engine::LoadDataAsset<EnvironmentScriptableObject>(ScriptableobjectManager::kEnvironmentData);
  auto levels = engine::LoadDataAsset<LevelScriptableObject>(ScriptableobjectManager::kLevelData);
  if (!modes || !envs || !levels) {
    if (error) *error = "the mode, environment or level data does not load";
    return out;
  }
  for (Mode mode : {Mode::Racing, Mode::Elimination, Mode::TimeTrail, Mode::Chase}) {
    // The enum value is the index of the mode's row in the data, so the two must keep the same
    // order. A mode without a row is skipped.
    const std::size_t m = static_cast<std::size_t>(mode);
    if (m >= modes->_ModesData.size()) continue;
    const ModeModel& model = modes->_ModesData[m];
    for (std::size_t i = 0; i < model.LevelsData.size(); ++i) {
      const LevelModel& level = model.LevelsData[i];
      const int env = static_cast<int>(level.Environment);
      // Leaves out levels outside the racing environments; the last bound keeps the index into
      // _EnvironmentsData below valid.
      if (env < 0 || env >= kRacingEnvironments ||
          env >= static_cast<int>(envs->_EnvironmentsData.size()))
        continue;
      Add(out, env, GamePlayManager::LayoutPathFor(model, level, envs->_EnvironmentsData[env]),
          fmt::format("{} {}", model.ModeName, i + 1));
    }
  }
  const int tutorial_env = static_cast<int>(levels->TutorialData.Environment);
  // Added last, so a layout the levels also use keeps its place and just gains "Tutorial" in its
  // uses.
  if (!envs->TutorialWayPointsData.empty() && tutorial_env >= 0 &&
      tutorial_env < kRacingEnvironments)
    Add(out, tutorial_env, envs->TutorialWayPointsData, "Tutorial");
  return out;
}

int RunDriveBench(const CommandLine& line, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::vector<DriveLayout> layouts = LayoutsTheDataNames(&error);
  if (!error.empty()) {
    err << "stuntcar: drive benchmark: " << error << '\n';
    return 1;
  }
  out << fmt::format("{:<28} {:>14} {:>16} {:>15} {:>13} {:>12}  {}\n", "layout", "autopilot lap s",
                     "opponents' lap s", "resets per lap", "longest stall", "reset off m",
                     "verdict");
  int failed = 0;
  for (const DriveLayout& layout : layouts) {
    AiRaceOptions options;
    options.environment = layout.environment;
    options.layout = layout.path;
    options.laps = kLaps;
    options.seed = line.seed;
    options.max_seconds = 900;
    const AiRaceResult r = RunAiRace(options);
    if (!r.error.empty()) {
      out << fmt::format("{:<28} {}\n", layout.path, "ERROR: " + r.error);
      ++failed;
      continue;
    }
    std::vector<double> opponent_laps;
    double worst_resets = 0, longest_stall = 0, reset_offset = 0;
    bool all_laps = true;
    // Car 0 is the player on the autopilot, the others are opponents.
    for (std::size_t i = 0; i < r.cars.size(); ++i) {
      const AiRaceCar& c = r.cars[i];
      if (i > 0) opponent_laps.push_back(c.first_lap);
      if (c.first_lap < 0) all_laps = false;
      // The player's race is decided a lap short of the opponents' (see AiRaceCar::laps).
      const int laps = std::max(1, i == 0 ? kLaps - 1 : kLaps);
      // The worst car counts, not the average. With kLaps at 2, two resets give an opponent 1.00,
      // which passes, but the player 2.00, which fails.
      worst_resets = std::max(worst_resets, static_cast<double>(c.resets) / laps);
      longest_stall = std::max(longest_stall, c.longest_stall);
      reset_offset = std::max(reset_offset, c.worst_reset_offset);
    }
    const double autopilot = r.cars.empty() ? -1 : r.cars.front().first_lap;
    const double median = Median(opponent_laps);
    std::string verdict = "ok";
    // The first test that matches names the row. Unfinished cars come first because a missing lap
    // is negative and would distort the median that the last test relies on. With a median of 20 s
    // the autopilot passes at up to 30 s.
    if (!r.finished || !all_laps)
      verdict = "NOT FINISHED";
    else if (worst_resets > 1.0)
      verdict = "TOO MANY RESETS";
    else if (longest_stall > kLongestStall)
      verdict = "STALLS";
    else if (reset_offset > kFarthestReset)
      verdict = "RESET ASTRAY";
    else if (median > 0 && autopilot > kSlowestAutopilot * median)
      verdict = "AUTOPILOT SLOW";
    if (verdict != "ok") ++failed;
    out << fmt::format("{:<28} {:>14.1f} {:>16.1f} {:>15.2f} {:>13.1f} {:>12.1f}  {}\n",
                       layout.path, autopilot, median, worst_resets, longest_stall, reset_offset,
                       verdict);
  }
  out << fmt::format("{} layouts, {} drivable\n", layouts.size(), layouts.size() - failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace stuntcar
