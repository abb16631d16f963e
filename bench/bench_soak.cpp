// Soak: the desert level loaded 1,000 times in one process, as a scripted run loads it (a game
// session from the splash screen on, the script run recording log lines and events, the events
// file written, a few frames after each load), with resident memory sampled after every load.
// What matters is that memory stays flat: the counters give the resident MB after the 10th and
// the last load and the growth between them (under 2 MB), and the table on stdout samples the
// loads in between. SOAK_LOADS=N changes the number of loads.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/script_run.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_LevelLoadSoak(benchmark::State& state) {
  const char* env = std::getenv("SOAK_LOADS");
  const int loads = env ? std::max(10, std::atoi(env)) : 1000;
  constexpr float kFrame = 1.f / 60.f;
  constexpr int kFramesPerLoad = 5;
  std::vector<double> rss, heap;
  std::size_t history_bytes = 0;
  for (auto _ : state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("stuntcar-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    stuntcar::CommandLine line;
    line.headless = true;
    line.data_dir = dir / "data";
    line.events = dir / "events.jsonl";
    engine::Log::SetEcho(engine::LogLevel::Error, false);
    std::ostringstream out, err;
    stuntcar::ScriptRun run(out, err);
    {
      stuntcar::GameSession session(line);
      std::string error;
      if (!session.Start(&error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      engine::World& world = session.world();
      engine::SceneManager& scenes = *world.GetSystem<engine::SceneManager>();
      // Through the start-up to the main menu, as a player's first run goes.
      for (int f = 0; f < 60 * 20 && scenes.ActiveSceneName() != "MainMenu"; ++f)
        world.Frame(kFrame);
      for (int i = 0; i < loads; ++i) {
        scenes.LoadScene("Desert");
        for (int f = 0; f < kFramesPerLoad; ++f) world.Frame(kFrame);
        rss.push_back(ResidentMegabytes());
        heap.push_back(static_cast<double>(mallinfo2().uordblks) / (1 << 20));
      }
      if (scenes.ActiveSceneName() != "Desert") state.SkipWithError("the desert never loaded");
      history_bytes = run.HistoryBytes();
      session.Quit();
    }
    std::filesystem::remove_all(dir);
  }
  if (rss.size() < 10) return;
  const double at10 = rss[9], last = rss.back();
  state.counters["rss_load1_MB"] = rss.front();
  state.counters["rss_load10_MB"] = at10;
  state.counters["rss_last_MB"] = last;
  state.counters["growth_10_to_last_MB"] = last - at10;
  state.counters["script_history_KB"] = history_bytes / 1024.0;
  state.counters["heap_growth_10_to_last_MB"] = heap.back() - heap[9];
  std::string table = "load  resident MB  heap in use MB\n";
  for (std::size_t i : {std::size_t{1}, std::size_t{10}, std::size_t{100}, std::size_t{250},
                        std::size_t{500}, std::size_t{750}, rss.size()})
    if (i <= rss.size())
      table += fmt::format("{:>5} {:>12.2f} {:>15.2f}\n", i, rss[i - 1], heap[i - 1]);
  std::fputs(table.c_str(), stdout);
}
BENCHMARK(BM_LevelLoadSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
