// The chase in its level: wrecks counted once each, the completion 3 s after the last one, and
// the time-up decided by how many opponents are left, whatever the onboarding state.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/level_model.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/wreck/car_wreckage.h"
#include "modes/chase_manager.h"
#include "modes/race_fixture.h"
#include "modes/time_trail_manager.h"
#include "platform/core/game_object.h"

namespace stuntcar::test {
namespace {

// Builds a chase with a chosen number of opponents, then wrecks them by number or runs the clock
// out. BuildChase has to come first, because the other helpers reach into the level it creates.
class ChaseLevelTest : public RaceFixture {
 protected:
  // Set in the constructor so that it already holds when a test body first builds its race.
  ChaseLevelTest() { start_at_once_ = true; }
  // With restore set, a wrecked opponent is brought back later and can be wrecked a second time.
  // Stars start at zero, so a count read afterwards was earned in this run.
  void BuildChase(int opponents, bool restore = false) {
    BuildRace(Mode::Chase, 0, [&](LevelModel& level) {
      level.AIData.AICARS.resize(static_cast<std::size_t>(opponents));
      level.AllowAIHealthRestoreafterwreckages = restore;
      level.Prize = 1000;
      level.CompletedStarsCount = 0;
    });
    Frames(2);
  }
  // Looks the manager up on each call, so no reference is kept here when a test builds the level
  // again.
  ChaseManager& Chase() { return *ChaseManager::Instance.Get(); }
  // Opponents are numbered from 1, as in AICAR1. A failed ASSERT_NE leaves only this helper, and
  // the calling test goes on.
  void WreckOpponent(int n) {
    engine::GameObject* car = engine::GameObject::Find("AICAR" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    car->GetComponent<CarWreckage>()->Wreck();
  }
  // Leaves a millisecond on the clock and lets the frames use it up, so the level itself notices
  // the expiry.
  void TimeUp() {
    Timer()->Timer = 0.001f;
    Frames(2);
  }
};

TEST_F(ChaseLevelTest, TimeUpDecidesByTheOpponentsLeft) {
  struct Case {
    int opponents, wrecked;
    LevelState state;
    int place;  // 0: no prize
  };
  // The place is the opponents left plus one: 4 with 2 wrecked gives 3. Three left fails, so 4
  // with 1 wrecked has no place.
  const Case cases[] = {
      {4, 4, LevelState::Completed, 1}, {4, 2, LevelState::Completed, 3},
      {4, 1, LevelState::Failed, 0},    {2, 1, LevelState::Completed, 2},
      {4, 0, LevelState::Failed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.opponents) + " opponents, " + std::to_string(c.wrecked) +
                 " wrecked");
    BuildChase(c.opponents);
    EconomyManager::instance->SetCoins(0);
    ASSERT_EQ(Chase().TotalAiCarsCount, c.opponents);
    for (int i = 1; i <= c.wrecked; ++i) WreckOpponent(i);
    EXPECT_EQ(Chase().TotalCarsChased, c.wrecked);
    // In the row with all four wrecked, the clock ends before the delayed completion is due; the
    // single event counted below shows that the level is not completed twice.
    TimeUp();
    EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, c.state);
    Run(4.f);  // the chase's end cut-scene
    if (c.place == 0) {
      // The event name ends in the number wrecked, so a failure after one wreck logs
      // LevelFailedChased1.
      EXPECT_TRUE(
          HasEvent("GamePlay:Mode_Chase:Level1:LevelFailedChased" + std::to_string(c.wrecked)));
      EXPECT_EQ(EconomyManager::instance->Coins(), 0);
      continue;
    }
    EXPECT_EQ(Level()._OnGoingLevel.PrizePosition, c.place);
    // First place earns three stars, second two and third one.
    EXPECT_EQ(Model().CompletedStarsCount, 4 - c.place);
    EXPECT_TRUE(Logged("REMAINING CARS:" + std::to_string(c.opponents - c.wrecked)));
    EXPECT_EQ(CountEvent("GamePlay:Mode_Chase:Level1:CompletePosition" + std::to_string(c.place)),
              1);
  }
}

TEST_F(ChaseLevelTest, EachOpponentCountsOnceAndTheLastWreckCompletesOnce) {
  BuildChase(2, /*restore=*/true);
  WreckOpponent(1);
  EXPECT_EQ(Chase().TotalCarsChased, 1);
  // ALLCARS holds the opponents still to be counted. Car 1 leaves it here and must not return when
  // restored, or the list would not be empty after the second car's wreck.
  EXPECT_EQ(Chase().ALLCARS.size(), 1u);
  EXPECT_TRUE(HasEvent("GamePlay:Mode_Chase:Level1:Chased1"));
  Run(10.5f);  // the wrecked car is brought back; wrecking it again counts nothing
  WreckOpponent(1);
  EXPECT_EQ(Chase().TotalCarsChased, 1);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Ongoing);

  WreckOpponent(2);
  EXPECT_EQ(Chase().TotalCarsChased, 2);
  EXPECT_TRUE(Chase().ALLCARS.empty());
  // At 2.5 s the 3 s delay is still running; one more second takes it to 3.5 s.
  Run(2.5f);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Ongoing);
  Run(1.f);
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Completed);
  // Running the clock out after completion must not decide the level again, hence the counts of
  // exactly one below.
  TimeUp();  // the decided level stays as it is
  Run(4.f);
  EXPECT_EQ(CountEvent("GamePlay:Mode_Chase:Level1:CompletePosition1"), 1);
  EXPECT_EQ(CountEvent("GamePlay:Mode_Chase:Level1:Success"), 1);
}

TEST_F(ChaseLevelTest, TimeUpDecidesBeforeTheOnboardingIsOver) {
  BuildChase(2);
  // Set after the build, so this onboarding state is in force when the clock ends. One of two
  // opponents is left, which is enough to complete.
  EconomyManager::instance->SetTutorialState(TutorialState::RaceLevel1);
  WreckOpponent(1);
  TimeUp();
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Completed);
}

}  // namespace
}  // namespace stuntcar::test
