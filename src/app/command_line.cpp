/*
 * Turns argv into a CommandLine with CLI11. Validators check values during the parse; several
 * options land in locals first and are copied into the optional fields afterwards, so an option
 * that was not given stays nullopt. Rules that span options, and the words after "prefs", are
 * settled once the parse is done. Bad input ends with code 2, help and version with 0.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <limits>

#include "app/frame_rate.h"
#include "app/value_text.h"

namespace stuntcar {
namespace {

// CLI11 takes an empty string as a pass and other text as the error to show. Signs and points are
// not digits, so "-1" and "1.5" are refused.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
      const bool digits =
          !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
      return digits ? "" : "must be a whole number >= 0, not '" + text + "'";
    },
    "");

// A run of at most a day: longer is a typo that would never end.
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
      std::string why;
      return ParseDuration(text, &why) ? "" : why;
    },
    "");

const CLI::Validator kFrameCount(
    [](std::string& text) -> std::string {
      std::string why;
      return ParseFrameCount(text, &why) ? "" : why;
    },
    "");

}  // namespace

// Half a second gives 30 frames; 0.51 s is 30.6 and gives 31. The small subtraction keeps a
// product that rounding left a hair above a whole number from costing an extra frame.
long long FramesForSeconds(double seconds) {
  // 1 s is exactly 60 frames; a part frame counts as a whole one.
  const double frames = std::ceil(seconds * kFramesPerSecond - 1e-9);
  // Negated so that NaN, which compares false, takes this branch too: casting NaN or a value
  // beyond long long is undefined.
  if (!(frames < 9e18)) return std::numeric_limits<long long>::max();
  return frames < 0 ? 0 : static_cast<long long>(frames);
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
  CLI::App app{
      "stuntcar: a car-stunt game. Runs in a window, or headless for tests and scripted "
      "play.",
      "stuntcar"};
  app.set_version_flag("--version", std::string("stuntcar ") + STUNTCAR_VERSION);
  app.footer(
      "Without a window backend or a display the game runs headless.\n"
      "A headless run ends when its script ends, after --frames/--seconds, or (with neither) once\n"
      "the first scene has had 10 s.\n");

  std::string script, data_dir, events, settings;
  long long frames = -1;
  double seconds = -1;
  app.add_flag("--headless", line.headless, "Run without a window, at a fixed 1/60 s frame time");
  app.add_option("--script", script, "Automation script to play")->type_name("FILE");
  app.add_option("--seed", line.seed, "Seed of the game's random source (default 0)")
      ->type_name("N")
      ->check(kWholeNumber);
  auto* frames_opt = app.add_option("--frames", frames, "Stop after N frames (a day at most)")
                         ->type_name("N")
                         ->check(kFrameCount);
  auto* seconds_opt =
      app.add_option("--seconds", seconds, "Stop after S seconds of frames (86400 at most)")
          ->type_name("S")
          ->check(kSeconds);
  // Both set line.frames, so giving the two together is a usage error.
  frames_opt->excludes(seconds_opt);
  app.add_option("--data-dir", data_dir,
                 "Folder of the player's data (default $XDG_DATA_HOME/stuntcar)")
      ->type_name("DIR");
  app.add_option("--events", events, "Write a JSON line per log line, event and scene load")
      ->type_name("FILE");
  app.add_option("--settings", settings,
                 "Settings file over assets/settings.json (default <data folder>/settings.json)")
      ->type_name("FILE");
  app.add_flag("--dev", line.dev, "Turn the developer switches on");
  app.add_flag("--print-log", line.print_log, "Print log lines and script lines to stdout");
  std::string bench;
  app.add_option("--bench", bench,
                 "Run a benchmark and print its figures: race (the race speed), drive (every "
                 "layout's drivability)")
      ->type_name("NAME")
      ->check(CLI::IsMember({"race", "drive"}));
  std::string bench_env;
  // The match ignores case, but check() only tests the text: "desert" passes and bench_env keeps
  // that spelling.
  CLI::Option* env_opt =
      app.add_option("--env", bench_env,
                     "With --bench race: race only in this environment (Desert, Beach, Winter, "
                     "NightBeach)")
          ->type_name("NAME")
          ->check(CLI::IsMember({"Desert", "Beach", "Winter", "NightBeach"}, CLI::ignore_case));
  CLI::Option* opponents_opt =
      app.add_option("--opponents", line.bench_opponents,
                     "With --bench race: the number of opponents (1 to 7, default 5)")
          ->type_name("N")
          ->check(CLI::Range(1, 7));
  app.add_flag("--has-window", line.has_window,
               "Exit 0 when a window can be opened here, 1 when not");

  CLI::App* prefs = app.add_subcommand(
      "prefs",
      "Read and write the preferences store: list | get KEY | set [--int|--float|"
      "--string] KEY VALUE | delete KEY");
  // Leaves the words from the subcommand's first argument on unparsed, so "--int" after "set" is
  // not refused as an unknown option.
  prefs->prefix_command();

  // CLI11 reports help and version by throwing. Those types derive from ParseError, so their
  // handlers must stand before the general one, or --help would end with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << "stuntcar " << STUNTCAR_VERSION << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "stuntcar: " << e.what() << "\nRun 'stuntcar --help' for usage.\n";
    return 2;
  }

  if (!script.empty()) line.script = script;
  if (!bench.empty()) line.bench = bench;
  // Asks the options themselves whether they were given, since bench_opponents holds 5 by default
  // and cannot tell: "--bench drive --opponents 5" is refused too.
  if ((*env_opt || *opponents_opt) && bench != "race") {
    err << "stuntcar: --env and --opponents go with --bench race\nRun 'stuntcar --help' for "
           "usage.\n";
    return 2;
  }
  if (!bench_env.empty()) line.bench_env = bench_env;
  if (!data_dir.empty()) line.data_dir = data_dir;
  if (!events.empty()) line.events = events;
  if (!settings.empty()) line.settings = settings;
  if (*frames_opt) line.frames = frames;
  if (*seconds_opt) {
    line.frames = FramesForSeconds(seconds);
  }
  if (*prefs) {
    line.prefs = true;
    // `stuntcar prefs list --data-dir DIR` reads as well as the documented order.
    std::vector<std::string> rest = prefs->remaining();
    // The parse above left a --data-dir among these words, so it is taken out here; the last one
    // wins, also over one given before "prefs". From "set --int KEY 5 --data-dir d" the words set,
    // --int, KEY and 5 remain. A --data-dir with nothing after it stays an ordinary word.
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == "--data-dir" && i + 1 < rest.size()) {
        line.data_dir = rest[++i];
      } else if (rest[i].rfind("--data-dir=", 0) == 0) {
        // 11 is the length of "--data-dir=".
        line.data_dir = rest[i].substr(11);
      } else {
        line.prefs_args.push_back(rest[i]);
      }
    }
  }
  return std::nullopt;
}

}  // namespace stuntcar
