// A won race killed at every boundary of the store while its result is stored: after each kill
// the next launch finds the prize, the stars and the win counted together, or none of them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "data/commit_crash.h"
#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "modes/position_model.h"
#include "modes/race_fixture.h"

namespace stuntcar::test {
namespace {

class LevelResultCrashTest : public RaceFixture {};

TEST_F(LevelResultCrashTest, AKilledLevelResultIsStoredWholeOrNotAtAll) {
  constexpr int kCoins = 1000, kWon = 7, kKills = 100;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("stuntcar-result-crash-" + std::to_string(::getpid()) + ".sqlite");
  BuildRace(Mode::Racing, 0, [](LevelModel& level) {
    level.Prize = 500;
    level.CompletedStarsCount = 0;
  });
  const std::string levels_before = prefs().GetString("LevelsData");
  // The finish line as the end cut-scene reaches it: first place, the level decided.
  PlayerProgress()->_Position = 1;
  Level()._OnGoingLevel.CurrentLevelState = LevelState::Completed;
  CarProperties* car = CarProperties::_CarProperties.Get();
  ASSERT_NE(car, nullptr);

  auto reset = [&] {
    auto store = FreshStore(file);
    ASSERT_TRUE(store);
    store->SetInt("Coins", kCoins);
    store->SetInt("LevelsWon", kWon);
    if (!levels_before.empty()) store->SetString("LevelsData", levels_before);
  };
  auto outcome = [&]() -> std::string {
    auto store = engine::PrefsStore::Open(file, nullptr);
    if (!store) return "unreadable";
    const int coins = store->GetInt("Coins", -1), won = store->GetInt("LevelsWon", -1);
    const std::string levels = store->GetString("LevelsData");
    const bool stars = levels.find("\"CompletedStarsCount\":3") != std::string::npos;
    if (coins == kCoins && won == kWon && levels == levels_before) return "none";
    if (coins == kCoins + 500 && won == kWon + 1 && stars) return "whole";
    return "torn: coins " + std::to_string(coins) + ", won " + std::to_string(won) + ", stars " +
           std::to_string(stars);
  };

  reset();
  const CrashRun clean = RunKilledAtBoundary(-1, file, [&] { car->StopLevelEndCutScene(); });
  ASSERT_TRUE(clean.problem.empty()) << clean.problem;
  ASSERT_EQ(outcome(), "whole");
  ASSERT_GE(clean.boundaries, 4);  // the win, the prize, the stars and the commit at least
  EXPECT_EQ(clean.names.back(), "committed") << ::testing::PrintToString(clean.names);

  for (int round = 0; round < kKills; ++round) {
    const int k = round % clean.boundaries;
    SCOPED_TRACE("killed at " + clean.names[k]);
    reset();
    const CrashRun run = RunKilledAtBoundary(k, file, [&] { car->StopLevelEndCutScene(); });
    ASSERT_TRUE(run.killed) << run.problem;
    ASSERT_EQ(outcome(), clean.names[k] == "committed" ? "whole" : "none");
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ec);
}

}  // namespace
}  // namespace stuntcar::test
