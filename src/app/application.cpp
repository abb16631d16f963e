/*
 * Takes the program from its arguments to its exit code. The short jobs come first and return
 * before a session exists: help and usage errors, preferences, benchmarks and the window test. A
 * normal run then builds its parts in an order that matters (script, recorder, session, frontend,
 * runner) and hands them to the frame loop. These locals are destroyed in reverse, so the frontend
 * goes before the session it served.
 */
#include "app/application.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/ai_race_bench.h"
#include "app/command_line.h"
#include "app/drive_bench.h"
#include "app/game_loop.h"
#include "app/game_session.h"
#include "app/headless_frontend.h"
#include "app/prefs_command.h"
#include "app/script_run.h"
#include "app/script_runner.h"
#include "app/window_frontend.h"
#include "platform/prefs/data_folder.h"

namespace stuntcar {
namespace {

// A window that cannot be opened does not fail the run: the reason goes to stderr and the game
// goes on headless.
std::unique_ptr<Frontend> ChooseFrontend(const CommandLine& line) {
  if (line.headless) return std::make_unique<HeadlessFrontend>();
  std::string why;
  if (std::unique_ptr<Frontend> window = OpenWindow(&why)) return window;
  std::cerr << "stuntcar: no window (" << why << "); running headless\n";
  return std::make_unique<HeadlessFrontend>();
}

}  // namespace

int RunApplication(int argc, char** argv) {
  CommandLine line;
  if (std::optional<int> code = ParseCommandLine(argc, argv, line, std::cout, std::cerr))
    return *code;

  if (line.prefs)
    return RunPrefsCommand(line.data_dir ? *line.data_dir : engine::DefaultDataFolder(),
                           line.prefs_args, std::cout, std::cerr);

  if (line.bench == "drive") return RunDriveBench(line, std::cout, std::cerr);
  // The parser accepts only "race" and "drive", so what is left here is the race.
  if (line.bench) return RunRaceBench(line, std::cout, std::cerr);
  if (line.has_window) {
    std::string why;
    if (WindowUsable(&why)) return 0;
    std::cerr << "stuntcar: no window: " << why << '\n';
    return 1;
  }

  // The script is read and checked before anything of the game starts.
  std::optional<Script> script;
  if (line.script) {
    std::string error;
    script = LoadScript(*line.script, &error);
    if (script) error = ScriptRunner::Check(*script);
    if (!error.empty()) {
      std::cerr << error << '\n';
      return 1;
    }
  }

  // Records from the first line of the run, so awaits see what the first scene logged.
  std::optional<ScriptRun> run;
  if (script) run.emplace(std::cout, std::cerr);
  // The session gets its own copy of line, which is still read below.
  GameSession session(line);
  std::string error;
  if (!session.Start(&error)) {
    std::cerr << "stuntcar: " << error << '\n';
    return 1;
  }
  // After the session: a window backend reads its settings.
  std::unique_ptr<Frontend> frontend = ChooseFrontend(line);
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(std::move(*script), std::cout, std::cerr, line.print_log);
  // A null runner tells the loop that there is no script.
  return RunGameLoop(session, *frontend, runner ? &*runner : nullptr, {line.frames}, std::cerr);
}

}  // namespace stuntcar
