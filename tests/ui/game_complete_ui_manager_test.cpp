// The level-complete screen: stars for the finishing place, the reward rows and what they credit,
// the doubled prize through a rewarded ad, and where Next, Retry and Home lead.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/transform.h"
#include "ui/level_complete/game_complete_ui_manager.h"
#include "ui/level_complete/level_state_model.h"

namespace stuntcar::test {
namespace {

// Drives the real screen objects by path: a test puts the level's results into `level` and the
// profile, raises the hub's completion event, lets frames run, then reads texts, scales, coins and
// the active scene. Ads and other outgoing calls land in the lists `ads` and `calls`, so a granted
// reward is played by invoking `LevelLink::rewardUser` by hand. Some tests skip the screen and
// call its static functions for stars and the next level directly. A requested scene is checked
// one frame after the request.
const std::string kPanel = "GamePlayCanvas/LevelCompletePanel";
const std::string kScreen = kPanel + "/Panel/";

class LevelComplete : public HudFixture {
 protected:
  // The baseline is a first place in a 500-coin race with 1000 coins in the profile. Expected
  // balances are written out as sums on these numbers, so a change here shifts them, such as 1000
  // + 80 = 1080 for second place.
  LevelComplete() {
    level.mode = Mode::Racing;
    level.Prize = 500;
    level.PrizePosition = 1;
    Profile().SetCoins(1000);
  }
  GameComplete_UiManager& Screen() { return *At(kPanel).GetComponent<GameComplete_UiManager>(); }
  // The level ends completed and the presentation plays out.
  void Complete() {
    // The state is set before the event, so listeners that look at it find the level completed.
    // The five seconds let the quantities count up and the buttons reach full scale, which later
    // checks of texts and scales depend on.
    level.CurrentLevelState = LevelState::Completed;
    Hub().OnLevelComplete.Invoke();
    Seconds(5.f);
  }
  LevelStateModel& Row(int i) {
    // Rows are found by child order: the level reward is child 0 and the air time, when there is
    // one, follows it.
    return *At(kScreen + "Rows").transform().Child(i)->gameObject().GetComponent<LevelStateModel>();
  }
  std::string Quantity(LevelStateModel& row) { return row.QuantityText->Raw(); }
  float Scale(const std::string& path) { return At(path).transform().LocalScale().x; }
};

TEST_F(LevelComplete, SecondPlaceWinsTwoStarsAndPaysTheAirTimeRowOnTop) {
  level.PrizePosition = 2;
  level.InAirTimer = 3.5f;
  Complete();
  EXPECT_EQ(calls.front(), "hide car");
  EXPECT_EQ(TextAt(kScreen + "StarsCountContainer/StarsCountTxt"), "YOU WON 2 STARS");
  EXPECT_FLOAT_EQ(Scale(kScreen + "TrophyPanel/Stars/Star1"), 1.f);
  EXPECT_FLOAT_EQ(Scale(kScreen + "TrophyPanel/Stars/Star2"), 1.f);
  EXPECT_FLOAT_EQ(Scale(kScreen + "TrophyPanel/Stars/Star3"), 0.f);

  // Second place earns 0.4 × 500 = 200, and 3.5 s in the air rounds to 4 s at 20 coins each, 80.
  // The total row shows both, 280, while the balance grows only by the 80.
  ASSERT_EQ(At(kScreen + "Rows").transform().ChildCount(), 2);
  EXPECT_EQ(Row(0).DescriptionText->Raw(), "Level Reward");
  EXPECT_EQ(Quantity(Row(0)), "200") << "0.4 of the level's 500";
  EXPECT_EQ(Row(1).DescriptionText->Raw(), "Air Time: 4 sec");
  EXPECT_EQ(Quantity(Row(1)), "80");
  EXPECT_EQ(TextAt(kScreen + "TotalRow/Quantity"), "280");
  EXPECT_EQ(Profile().Coins(), 1080) << "the place prize was paid by the mode; the air time here";
  EXPECT_TRUE(log.Contains("ADDITIONAL LEVEL PRIZE:80"));
  EXPECT_TRUE(log.Contains("TYPE:0 AND TOTAL PRIZE:200"));

  EXPECT_TRUE(Active(kScreen + "RewardButton"));
  EXPECT_TRUE(Active(kScreen + "Next"));
  EXPECT_FLOAT_EQ(Scale(kScreen + "Home"), 1.f);
  EXPECT_FLOAT_EQ(Scale(kScreen + "Retry"), 1.f);
  EXPECT_TRUE(Played("LevelComplete@2"));
  EXPECT_TRUE(Played("stop@0"));
}

TEST_F(LevelComplete, StarsFollowThePlaceAndNeverExceedThoseShown) {
  struct Case {
    int position, stars;
  };
  // Each place behind the first costs one star, held between none and the number shown: third
  // place of three gives 3 - 2 = 1, fourth gives 0. Places of zero or below count like the first,
  // so -2 still gives 3 and not more.
  for (Case c : {Case{0, 3}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {-2, 3}})
    EXPECT_EQ(GameComplete_UiManager::StarsWon(3, c.position), c.stars) << c.position;
  EXPECT_EQ(GameComplete_UiManager::StarsWon(0, 1), 0);
}

// Stars and prize treat a zero place differently: the stars count it as a first place, while the
// level row pays nothing of the 500.
TEST_F(LevelComplete, APrizePositionOfZeroShowsNoPrizeAndNoExtraStar) {
  level.PrizePosition = 0;
  Complete();
  EXPECT_EQ(TextAt(kScreen + "StarsCountContainer/StarsCountTxt"), "YOU WON 3 STARS");
  EXPECT_EQ(Quantity(Row(0)), "0");
}

TEST_F(LevelComplete, RewardRowsByType) {
  struct Case {
    int type;
    bool failure;
    const char* description;
    float prize;
  };
  // Third place takes a 0.2 share, so the level row is 200 of 1000. The wreck rows come to 500 a
  // car: two opponents make 1000, one traffic car 500. A failed level keeps the descriptions but
  // zeroes the prizes.
  level.Prize = 1000;
  level.PrizePosition = 3;
  level.InAirTimer = 2.5f;
  level.AICarsWrecked = 2;
  level.TrafficCarsWrecked = 1;
  const Case cases[] = {
      {0, false, "Level Reward", 200},
      {1, false, "Air Time: 2 sec", 40},
      {2, false, "Opponent Cars Wreckage", 1000},
      {3, false, "Traffic Cars Wreckage", 500},
      {1, true, "Air Time: 2 sec", 0},
      {3, true, "Traffic Cars Wreckage", 0},
  };
  for (const Case& c : cases) {
    engine::GameObject* row = engine::Instantiate("Prefabs/UI/RewardRow");
    ASSERT_NE(row, nullptr);
    auto* model = row->GetComponent<LevelStateModel>();
    model->Initialize(c.type, c.failure);
    EXPECT_EQ(model->DescriptionText->Raw(), c.description);
    EXPECT_FLOAT_EQ(model->Prize, c.prize) << c.type;
    // `Prize` holds the full amount as soon as `Initialize` returns, but the text starts at 0 and
    // counts up on later frames, so sums must come from `Prize` and not from the text.
    EXPECT_EQ(model->QuantityText->Raw(), "0");
    Seconds(1.f);
    EXPECT_EQ(model->QuantityText->Raw(), std::to_string(static_cast<int>(c.prize)));
  }
}

// Both 1.5 and 2.5 give 2, where rounding halves up would give 3 for the second. The seconds
// decide the coins paid, so another rounding would change prizes too. Negative air time gives 0.
TEST_F(LevelComplete, AirTimeRoundsHalvesToTheEvenSecond) {
  struct Case {
    float air;
    int seconds;
  };
  for (Case c :
       {Case{0.f, 0}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {2.5f, 2}, {2.6f, 3}, {3.5f, 4}, {-1.f, 0}})
    EXPECT_EQ(LevelStateModel::AirSeconds(c.air), c.seconds) << c.air;
}

// First place pays the full 500, doubled to 1000. Unlike the plain level row, the whole doubled
// amount is added on this screen: 1000 + 1000 = 2000.
TEST_F(LevelComplete, TheDoubleCreditsBoosterDoublesTheLevelRowAndCreditsItHere) {
  level.DoubleCreditsActive = true;
  Complete();
  EXPECT_EQ(Quantity(Row(0)), "1000");
  EXPECT_EQ(Profile().Coins(), 2000);
}

// Third place would normally give one star and 0.2 × 500 = 100 coins. The tutorial flag overrides
// both, and completing the level clears it, so the check at the end reads false.
TEST_F(LevelComplete, TheGamePlayTutorialPaysTheDefaultCoinsWithThreeStarsAndEndsTheTutorial) {
  Profile().SetIsGamePlayTutorial(true);
  level.PrizePosition = 3;
  Complete();
  EXPECT_EQ(TextAt(kScreen + "StarsCountContainer/StarsCountTxt"), "YOU WON 3 STARS");
  EXPECT_EQ(Quantity(Row(0)), "10000");
  EXPECT_EQ(Profile().Coins(), 1000) << "nothing is credited on this screen in the tutorial";
  EXPECT_FALSE(Profile().IsGamePlayTutorial());
}

// Each tap asks for an ad, but two taps must not leave two credits waiting. Only the first
// `DoublePrize` adds 540 and takes the button away; a reward of another type neither pays nor uses
// up the offer.
TEST_F(LevelComplete, TheDoubledPrizeIsCreditedOnceThroughItsOwnReward) {
  level.InAirTimer = 2.f;  // 500 + 40
  Complete();
  const int before = Profile().Coins();
  Tap(kScreen + "RewardButton");
  Tap(kScreen + "RewardButton");
  EXPECT_EQ(ads, (std::vector<std::string>{"rewarded DoubleReward", "rewarded DoubleReward"}));
  LevelLink::rewardUser.Invoke(RewardsType::Revive);
  EXPECT_EQ(Profile().Coins(), before) << "another screen's reward";
  LevelLink::rewardUser.Invoke(RewardsType::DoublePrize);
  LevelLink::rewardUser.Invoke(RewardsType::DoublePrize);
  EXPECT_EQ(Profile().Coins(), before + 540);
  EXPECT_FALSE(Active(kScreen + "RewardButton"));
  Seconds(2.f);
  EXPECT_EQ(TextAt(kScreen + "TotalRow/Quantity"), "1080");
  EXPECT_FALSE(Active(kScreen + "RewardButton")) << "the count-up does not bring it back";
  EXPECT_FLOAT_EQ(Scale(kScreen + "TotalRow"), 1.f);
}

TEST_F(LevelComplete, AnAdThatGrantedNothingLeavesTheDoubledPrizeOnOffer) {
  Complete();
  const int before = Profile().Coins();
  Tap(kScreen + "RewardButton");
  LevelLink::rewardUser.Clear();  // the manager empties its list after an ad without reward
  Tap(kScreen + "RewardButton");
  Tap(kScreen + "RewardButton");
  // The screen must register again after its listener was cleared from outside, yet only once for
  // the two taps; a flag remembering the first tap alone would leave the count at 0.
  EXPECT_EQ(LevelLink::rewardUser.Count(), 1);
  LevelLink::rewardUser.Invoke(RewardsType::DoublePrize);
  EXPECT_EQ(Profile().Coins(), before + 500);
}

// The listener list outlives the screen's active state, so disabling the panel has to remove the
// entry; otherwise a late reward would still pay.
TEST_F(LevelComplete, ARewardListenerIsGoneOnceTheScreenIsDisabled) {
  Complete();
  const int before = Profile().Coins();
  Tap(kScreen + "RewardButton");
  At(kPanel).SetActive(false);
  LevelLink::rewardUser.Invoke(RewardsType::DoublePrize);
  EXPECT_EQ(Profile().Coins(), before);
  EXPECT_EQ(LevelLink::rewardUser.Count(), 0);
}

// The arena's only level is index 0, so moving on would select an index past the end. The
// selection must stay at 0 while the menu opens.
TEST_F(LevelComplete, NextOnTheLastLevelOfTheModeGoesToTheMenu) {
  Profile().SetSelectedMode(static_cast<int>(Mode::Arena));  // one level
  Profile().SetSelectedLevel(0);
  Complete();
  Tap(kScreen + "Next");
  EXPECT_TRUE(Played("Click@1"));
  EXPECT_TRUE(log.Contains("LOAD MENU"));
  EXPECT_EQ(ads.back(), "interstitial NextBtnOperation");
  EXPECT_TRUE(Sent("GamePlay:LevelComplete:Next:Clicked"));
  EXPECT_EQ(Profile().SelectedLevel(), 0) << "the selection stays inside the mode's levels";
  Frames(1);
  EXPECT_EQ(Scenes().ActiveSceneName(), "MainMenu");
}

TEST_F(LevelComplete, NextTakesTheNextLevelsEnvironment) {
  struct Case {
    TutorialState state;
    int selected, starred, level;
    const char* scene;
  };
  // Racing levels 0..3 lie in Desert, Beach, Winter, NightBeach.
  const Case cases[] = {
      {TutorialState::Completed, 0, 0, 1, "Beach"},
      {TutorialState::Completed, 2, 0, 3, "NightBeach"},
      {TutorialState::RaceLevel2, 0, 2, 2, "Winter"},
  };
  // With onboarding completed, Next simply adds one, 0 to 1 or 2 to 3. During `RaceLevel2` levels
  // that already have stars are skipped: from 0, level 1 is starred, so level 2 in Winter is
  // chosen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Profile().SetTutorialState(c.state);
    Profile().SetSelectedMode(static_cast<int>(Mode::Racing));
    Profile().SetSelectedLevel(c.selected);
    Profile().SetSelectedEnvironment(static_cast<int>(EnvironmentType::Desert));
    auto& levels = Data().ModesScriptableObjectData->_ModesData[1].LevelsData;
    // Star counts are written for every level in each pass, so those of the previous case do not
    // carry over.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
      levels[i].CompletedStarsCount = i < c.starred ? 1 : 0;
    GameComplete_UiManager::LoadNextLevel(false);
    EXPECT_EQ(Profile().SelectedLevel(), c.level);
    Frames(1);
    EXPECT_EQ(Scenes().ActiveSceneName(), c.scene);
    ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
  }
}

// The assigned mode is dropped, not continued: the flag is cleared and the selection returns to
// racing, where level 0 has stars and level 1 is the first without.
TEST_F(LevelComplete, NextAfterAnAssignedModeGoesToTheFirstUnplayedRacingLevel) {
  Profile().SetSelectedMode(static_cast<int>(Mode::Chase));
  Profile().IsForecullyAssignedMode = true;
  auto& racing = Data().ModesScriptableObjectData->_ModesData[1].LevelsData;
  racing[0].CompletedStarsCount = 2;
  GameComplete_UiManager::LoadNextLevel(false);
  EXPECT_FALSE(Profile().IsForecullyAssignedMode);
  EXPECT_EQ(Profile().SelectedMode(), static_cast<int>(Mode::Racing));
  EXPECT_EQ(Profile().SelectedLevel(), 1);
  Frames(1);
  EXPECT_EQ(Scenes().ActiveSceneName(), "Beach");
}

// When no level without stars is left in the mode, the selection becomes racing level 0, but the
// environment is not updated with it, so the scene is still Stunt and not racing's Desert.
TEST_F(LevelComplete, NextPastTheStarredLevelsOfAnUnfinishedOnboardingFallsBackToRacing) {
  Profile().SetTutorialState(TutorialState::RaceLevel1);
  Profile().SetSelectedMode(static_cast<int>(Mode::Arena));
  Profile().SetSelectedLevel(-1);  // Next makes it 0; the one arena level is starred
  Data().ModesScriptableObjectData->_ModesData[5].LevelsData[0].CompletedStarsCount = 3;
  Profile().SetSelectedEnvironment(static_cast<int>(EnvironmentType::Stunt));
  GameComplete_UiManager::LoadNextLevel(false);
  EXPECT_EQ(Profile().SelectedMode(), static_cast<int>(Mode::Racing));
  EXPECT_EQ(Profile().SelectedLevel(), 0);
  Frames(1);
  EXPECT_EQ(Scenes().ActiveSceneName(), "Stunt") << "the environment selected so far";
}

TEST_F(LevelComplete, NextInTheGamePlayTutorialLeadsHomeWhileTheNarrationIsOn) {
  struct Case {
    bool tutorial, narration;
    const char* placement;
  };
  const Case cases[] = {{true, true, "HomeBtnOperation"},
                        {true, false, "NextBtnOperation"},
                        {false, true, "NextBtnOperation"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
    Profile().SetIsGamePlayTutorial(c.tutorial);
    UserPrefs::ShowNarration = c.narration;
    level.CurrentLevelState = LevelState::Completed;
    Hub().OnLevelComplete.Invoke();
    // One frame is too short for the presentation, so the test switches the button on itself
    // before tapping it.
    Frames(1);
    At(kScreen + "Next").SetActive(true);
    Tap(kScreen + "Next");
    EXPECT_EQ(ads.back(), std::string("interstitial ") + c.placement)
        << c.tutorial << " " << c.narration;
    Frames(1);  // the scene it asked for loads
  }
  // `ShowNarration` is shared by the whole process, so it is put back to true for the tests that
  // follow.
  UserPrefs::ShowNarration = true;
}

TEST_F(LevelComplete, RetryRestartsTheSceneBehindItsAd) {
  Complete();
  const int loads = Scenes().LoadCount();
  Tap(kScreen + "Retry");
  // The cut removes the trailing slash of `kScreen`, which leaves the path of the inner panel
  // itself. That panel goes while the outer one stays on to show the loading panel.
  EXPECT_FALSE(Active(kScreen.substr(0, kScreen.size() - 1)));
  EXPECT_TRUE(Active(kPanel + "/LoadingPanel"));
  EXPECT_EQ(ads.back(), "interstitial RetryBtnOperation");
  EXPECT_TRUE(log.Contains("SCENE RESTARTED"));
  EXPECT_TRUE(Sent("GamePlay:LevelComplete:Retry:Clicked"));
  Frames(1);
  EXPECT_EQ(Scenes().LoadCount(), loads + 1);
  EXPECT_EQ(Scenes().ActiveSceneName(), "Desert");
}

// With no manager to report the ad closed, the restart must not wait for it, or the button would
// do nothing.
TEST_F(LevelComplete, RetryWithoutAnAdsManagerRestartsAtOnce) {
  UnlinkAds();
  Complete();
  Tap(kScreen + "Retry");
  EXPECT_TRUE(log.Contains("SCENE RESTARTED"));
  EXPECT_TRUE(ads.empty());
}

TEST_F(LevelComplete, HomeMovesTheSelectionOnWithinTheModeAndGoesToTheMenu) {
  // The selection moves on with the next level's environment (racing level 5 lies in the desert);
  // on a mode's last level it stays as it was, environment and all.
  struct Case {
    int mode, selected, after;
    EnvironmentType environment;
  };
  // Racing level 3 moves to 4 and takes its Desert environment. Level 14 of racing and level 0 of
  // the arena are last in their modes, so both selection and NightBeach remain.
  for (Case c : {Case{1, 3, 4, EnvironmentType::Desert},
                 {1, 14, 14, EnvironmentType::NightBeach},
                 {5, 0, 0, EnvironmentType::NightBeach}}) {
    ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
    Profile().SetSelectedMode(c.mode);
    Profile().SetSelectedLevel(c.selected);
    Profile().SetSelectedEnvironment(static_cast<int>(EnvironmentType::NightBeach));
    // Cleared in each pass, so the check below proves that this tap set the flag and not an
    // earlier one.
    ScriptableobjectManager::Keys().IsHomeButtonClicked = false;
    Complete();
    Tap(kScreen + "Home");
    EXPECT_EQ(Profile().SelectedLevel(), c.after) << c.mode << " " << c.selected;
    EXPECT_EQ(Profile().SelectedEnvironment(), static_cast<int>(c.environment))
        << c.mode << " " << c.selected;
    EXPECT_TRUE(ScriptableobjectManager::Keys().IsHomeButtonClicked);
    EXPECT_EQ(ads.back(), "interstitial HomeBtnOperation");
    Frames(1);
    EXPECT_EQ(Scenes().ActiveSceneName(), "MainMenu");
  }
  EXPECT_TRUE(Sent("GamePlay:LevelComplete:MainMenu:Clicked"));
}

}  // namespace
}  // namespace stuntcar::test
