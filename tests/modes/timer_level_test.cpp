// The level timer in its levels: elimination intervals, a time trial's time-up and payout.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/level_model.h"
#include "level/game_play_manager.h"
#include "modes/position_model.h"
#include "modes/race_fixture.h"
#include "modes/race_manager.h"
#include "modes/time_trail_manager.h"
#include "platform/ui/text.h"
#include "ui/hud/game_play_ui_manager.h"

namespace stuntcar::test {
namespace {

class TimerLevelTest : public RaceFixture {
 protected:
  // Set in the constructor, so the flag is in place before a test body calls BuildRace.
  TimerLevelTest() { start_at_once_ = true; }
  // Counts log lines that contain the text, so a test can prove that a message appeared an exact
  // number of times and was not repeated on later frames.
  int CountLogs(const std::string& text) const {
    const auto logs = Logs();
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  // Fixes the ranking: more gates passed ranks higher.
  void SetGates(const std::vector<std::pair<PositionModel*, int>>& gates) {
    // Ranking compares laps before waypoints, so these numbers decide the order only while the
    // cars have completed the same number of laps.
    for (auto& [car, n] : gates) car->amountOfCompletedWayPoints = n;
  }
};

TEST_F(TimerLevelTest, EliminationRemovesTheLastCarEachIntervalUntilOneIsLeft) {
  // Three opponents and a 12 s interval.
  BuildRace(Mode::Elimination, 0, [](LevelModel& level) { level.TimerData.TimeDuration = 12; });
  int run_outs = 0;
  Hub().OnTimerComplete.Add(&Level().gameObject(), [&] { ++run_outs; });
  PositionModel* a1 = Progress("AICAR1");
  PositionModel* a2 = Progress("AICAR2");
  PositionModel* a3 = Progress("AICAR3");
  // AICAR2 gets the fewest gates although AICAR3 comes after it by name, so the first elimination
  // has to follow the ranking and not the order of creation.
  SetGates({{PlayerProgress(), 40}, {a1, 30}, {a3, 20}, {a2, 10}});
  const std::string a2_toast = "<color=#FEC301>" + a2->PlayerName() + "</color> Got Eliminated";

  Run(12.f);
  EXPECT_EQ(run_outs, 1);
  EXPECT_EQ(a2->CurrentCarState, RacingCarState::Eliminated);
  EXPECT_TRUE(Logged(a2_toast));
  EXPECT_TRUE(a2->gameObject().ActiveSelf());  // still seen for two seconds
  EXPECT_EQ(CountLogs("10 seconds are Left in Elimination!"), 1);
  // Passes the two seconds for which the eliminated car stays visible. The four starting cars are
  // down to three in the race's list by now.
  Run(2.1f);
  EXPECT_FALSE(a2->gameObject().ActiveSelf());
  EXPECT_EQ(Race()->ALLCARS.size(), 3u);

  // The 2.1 s above already count towards this interval: 12 + 2.1 + 10 = 24.1 s, just past the
  // second run-out at 24 s. The next run ends at 36.1 s, just past the third.
  Run(10.f);  // second interval
  EXPECT_EQ(a3->CurrentCarState, RacingCarState::Eliminated);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Ongoing);
  Run(12.f);  // third: one car left, the player
  EXPECT_EQ(a1->CurrentCarState, RacingCarState::Eliminated);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Completed);
  EXPECT_EQ(run_outs, 3);
  // One warning per interval: the warning has to be armed again whenever the countdown restarts.
  EXPECT_EQ(CountLogs("10 seconds are Left in Elimination!"), 3);
  EXPECT_EQ(CountLogs("Got Eliminated"), 3);
}

TEST_F(TimerLevelTest, ThePlayerEliminatedLastFailsAndNothingChangesAfterwards) {
  BuildRace(Mode::Elimination, 0, [](LevelModel& level) { level.TimerData.TimeDuration = 12; });
  SetGates({{PlayerProgress(), 1},
            {Progress("AICAR1"), 30},
            {Progress("AICAR2"), 20},
            {Progress("AICAR3"), 10}});
  Run(12.f);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Failed);
  // Losing is recorded in the level's state. The player's car is not marked Eliminated, unlike an
  // opponent that is removed.
  EXPECT_EQ(PlayerProgress()->CurrentCarState, RacingCarState::Moving);
  // The decided level ignores the next eliminations.
  Race()->DoElimination();
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Failed);
  EXPECT_EQ(Progress("AICAR3")->CurrentCarState, RacingCarState::Moving);
}

TEST_F(TimerLevelTest, AFixedTimerRunsOutOnceFailsTheTrialAndStaysAtZero) {
  BuildRace(Mode::TimeTrail, 0, [](LevelModel& level) { level.TimerData.TimeDuration = 12; });
  int run_outs = 0;
  Hub().OnTimerComplete.Add(&Level().gameObject(), [&] { ++run_outs; });
  TimeTrailManager& timer = *Timer();
  // The trial warns at 20 seconds where elimination warns at 10. Both modes share one message
  // text, which is why the word Elimination appears here too.
  EXPECT_EQ(timer.CountDownWarningTimer, 20);
  EXPECT_EQ(CountLogs("20 seconds are Left in Elimination!"), 1);  // 12 s is below 20 at once
  // Runs one second past the end, so a second run-out, a repeated warning or a timer sinking below
  // zero would show in the checks that follow.
  Run(13.f);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Failed);
  EXPECT_EQ(run_outs, 1);
  EXPECT_EQ(CountEvent("GamePlay:Mode_TimeTrail:Level1:TimeUp"), 1);
  EXPECT_FLOAT_EQ(timer.Timer, 0.f);
  EXPECT_EQ(timer.seconds, 0.f);
  EXPECT_EQ(CountLogs("20 seconds are Left in Elimination!"), 1);
}

TEST_F(TimerLevelTest, ATimeTrialCompletesAtItsLastLapAndPaysByTheShareOfTimeLeft) {
  struct Case {
    float left;  // of 100 s
    int coins, stars, place;
  };
  // Time left sets the place, and the place sets the pay: 35 of 100 s pays the full prize of 1000,
  // 25 s pays 400 and 10 s pays 200, with 3, 2 and 1 stars.
  const Case cases[] = {{35, 1000, 3, 1}, {25, 400, 2, 2}, {10, 200, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    BuildRace(Mode::TimeTrail, 0, [](LevelModel& level) {
      level.TimerData.TimeDuration = 100;
      level.Prize = 1000;
      level.LapData.TotalLaps = 2;
      // Cleared for each case, so the stars read at the end were earned in this run and not left
      // by the one before.
      level.CompletedStarsCount = 0;
    });
    // Read after the race is built and compared as a difference, so the balance left by an earlier
    // case does not matter.
    const int coins = EconomyManager::instance->Coins();
    // Sets the time left directly instead of playing up to 90 seconds. No frames are run before
    // the checks, so the share stays exactly what the case says.
    Timer()->Timer = c.left;
    Hub().OnPlayerLapComplete.Invoke();
    EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Ongoing);  // lap 1 of 2
    Hub().OnPlayerLapComplete.Invoke();
    EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Completed);
    // The level is already Completed at this point; coins, stars and the analytics event are
    // checked after this hub event has been raised.
    Hub().OnLevelComplete.Invoke();
    EXPECT_EQ(EconomyManager::instance->Coins() - coins, c.coins);
    EXPECT_EQ(Model().CompletedStarsCount, c.stars);
    EXPECT_TRUE(
        HasEvent("GamePlay:Mode_TimeTrail:Level1:CompletePosition" + std::to_string(c.place)));
  }
}

TEST_F(TimerLevelTest, TheHudShowsTheCountdownAndTheWarning) {
  BuildRace(Mode::TimeTrail, 0, [](LevelModel& level) { level.TimerData.TimeDuration = 12; });
  engine::GameObject& canvas = world().CreateObject("HUD");
  auto* hud = canvas.AddComponent<GamePlayUiManager>();
  hud->TimerTxt =
      world().CreateObject("TimerTxt", &canvas.transform()).AddComponent<engine::Text>();
  hud->ToastTxt =
      world().CreateObject("ToastTxt", &canvas.transform()).AddComponent<engine::Text>();
  // With 12 s on the clock the warning is raised while the race is being built, before this HUD
  // exists. Clearing the flag lets it come again, now with a HUD to show it.
  Timer()->IsCountDownWarningShown = false;
  // 12 - 1.5 leaves 10.5 s, shown as 10 because the display cuts fractions. The later run brings
  // the total to 12.5 s, past the end.
  Run(1.5f);
  EXPECT_EQ(hud->TimerTxt->text, "00:00:10");
  EXPECT_EQ(hud->ToastTxt->text, "20 seconds are Left in Elimination!");
  Run(11.f);
  EXPECT_EQ(hud->TimerTxt->text, "00:00:00");
}

}  // namespace
}  // namespace stuntcar::test
