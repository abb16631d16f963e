#pragma once
// The command line:
//   stuntcar [--headless] [--script FILE] [--seed N] [--frames N | --seconds S] [--data-dir DIR]
//            [--events FILE] [--settings FILE] [--dev] [--print-log] [--has-window]
//            [--bench race [--env NAME] [--opponents N]]
//            [--version] [--help]
//   stuntcar [--data-dir DIR] prefs list|get KEY|set [--int|--float|--string] KEY VALUE|delete KEY

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace stuntcar {

struct CommandLine {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::uint64_t seed = 0;
  std::optional<long long> frames;  // --frames, or --seconds turned into frames at 1/60 s
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> events;
  std::optional<std::filesystem::path> settings;
  bool dev = false;
  bool print_log = false;
  bool has_window = false;
  std::optional<std::string> bench;      // --bench NAME: run that benchmark and print its figures
  std::optional<std::string> bench_env;  // --env NAME: the race benchmark races only there
  int bench_opponents = 5;               // --opponents N: the race benchmark's field

  bool prefs = false;  // `stuntcar prefs ...`: the words after "prefs"
  std::vector<std::string> prefs_args;
};

// Parses argv. Returns nullopt to go on; otherwise the exit code to end with at once: 0 after
// --help or --version (printed to `out`), 2 for a usage error (the message and a hint on `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& out_line,
                                    std::ostream& out, std::ostream& err);

// Frames a run of `seconds` takes at the fixed headless frame time.
long long FramesForSeconds(double seconds);

}  // namespace stuntcar
