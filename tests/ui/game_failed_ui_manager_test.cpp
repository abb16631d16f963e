// The level-failed screen: the typed description per mode, the zero-prize rows and when Home
// shows, the revive countdown and the revive through a rewarded ad, and the buttons.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/core/clock.h"
#include "platform/core/transform.h"
#include "ui/level_complete/level_state_model.h"
#include "ui/level_failed/game_failed_ui_manager.h"

namespace stuntcar::test {
namespace {

// Raises the hub's failure event for a chosen mode and health, then follows the screen over game
// time: the description is typed, and either zero-prize rows or a revive offer with a countdown
// appear. `Fail` runs no frames, so a test can look at the first instant before it advances time.
// Rewards are played by invoking `LevelLink::rewardUser` by hand, and their effects on the car are
// read from `calls`. Loops reload the Desert scene so that each case begins with a new screen.
const std::string kPanel = "GamePlayCanvas/LevelFailedPanel";
const std::string kScreen = kPanel + "/Panel/";

class LevelFailed : public HudFixture {
 protected:
  // The mode is written both to the profile and to the level, so code reading either sees the same
  // one. Health defaults to 100, which keeps an arena failure from counting as a wreck unless a
  // test asks for it.
  void Fail(Mode mode, float health = 100) {
    Profile().SetSelectedMode(static_cast<int>(mode));
    level.mode = mode;
    level.PlayerHealth = health;
    level.CurrentLevelState = LevelState::Failed;
    Hub().OnLevelFail.Invoke();
  }
  std::string Description() { return TextAt(kScreen + "FailureDescription"); }
  float Scale(const std::string& path) { return At(path).transform().LocalScale().x; }
};

TEST_F(LevelFailed, EachModeHasItsDescription) {
  struct Case {
    Mode mode;
    float health;
    const char* text;
  };
  // Health matters in the arena only: at 0 or below the text blames collisions, at 40 it blames
  // falls, and `AirBorne` speaks of falls even at 0. The tutorial gives an empty text.
  const Case cases[] = {
      {Mode::TimeTrail, 100, "You Failed to complete the laps in given time!"},
      {Mode::Racing, 100, "You Failed to achieve the First Position!"},
      {Mode::Elimination, 100, "You Failed to be in top 3 positions!"},
      {Mode::Chase, 100, "You Failed to chase the cars in given time!"},
      {Mode::Stunts, 100, "You Failed to pass all stunts  in given time!"},
      {Mode::Arena, 0, "You collided too many times!"},
      {Mode::Arena, -5, "You collided too many times!"},
      {Mode::Arena, 40, "You fell too many times!"},
      {Mode::AirBorne, 0, "You fell too many times!"},
      {Mode::Tutorial, 100, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameFailed_UiManager::FailureDescription(c.mode, c.health), c.text)
        << EnumName(c.mode) << " " << c.health;
}

TEST_F(LevelFailed, TheDescriptionIsTypedOnGameTime) {
  Fail(Mode::Racing);
  EXPECT_EQ(Description(), "");
  EXPECT_TRUE(Played("LevelFailureNew@2"));
  EXPECT_TRUE(Played("TypeWritingSound@1"));
  Frames(1);
  const std::string partial = Description();
  EXPECT_FALSE(partial.empty());
  EXPECT_LT(partial.size(), 10u);
  // Half a second of frames at time scale 0 must add no letter, which shows that the typing
  // follows scaled time. The scale is set back to 1 before the rest is awaited, since nothing
  // would be typed otherwise.
  engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(Description(), partial) << "a full-screen ad holds the typing";
  engine::Time::SetTimeScale(1);
  Seconds(1.f);
  EXPECT_EQ(Description(), "You Failed to achieve the First Position!");
  // Channel 1 carries the looping typing sound started at the failure, so it has to be stopped
  // once the last letter is out.
  EXPECT_TRUE(Played("stop@1"));
  EXPECT_TRUE(Played("LevelFailure@2"));
}

TEST_F(LevelFailed, ARacingFailureListsZeroPrizeRows) {
  level.InAirTimer = 3.5f;
  level.AICarsWrecked = 2;
  Fail(Mode::Racing);
  Seconds(2.f);
  EXPECT_FALSE(Active(kScreen + "ReviveButton"));
  EXPECT_FALSE(Active(kScreen + "Timer"));
  engine::Transform& rows = At(kScreen + "Rows").transform();
  // The level reward row is left out on a failure, so the air time comes first here. 3.5 s and two
  // wrecked cars still shape the rows, but each prize is 0.
  ASSERT_EQ(rows.ChildCount(), 3);
  const char* descriptions[] = {"Air Time: 4 sec", "Opponent Cars Wreckage",
                                "Traffic Cars Wreckage"};
  for (int i = 0; i < 3; ++i) {
    auto* row = rows.Child(i)->gameObject().GetComponent<LevelStateModel>();
    EXPECT_EQ(row->DescriptionText->Raw(), descriptions[i]);
    EXPECT_FLOAT_EQ(row->Prize, 0.f);
    EXPECT_EQ(row->QuantityText->Raw(), "0");
  }
  EXPECT_TRUE(Active(kScreen + "Retry"));
}

TEST_F(LevelFailed, HomeShowsOnlyOnceTheOnboardingIsFarEnough) {
  struct Case {
    TutorialState state;
    int played;
    bool home;
  };
  // The three later states show Home whatever the number of levels played. In `RaceLevel2` that
  // number decides: 5 is not enough, 6 is. Retry is there in every case, so the player is never
  // left without a button.
  const Case cases[] = {
      {TutorialState::Completed, 0, true},         {TutorialState::Narration2, 0, true},
      {TutorialState::Narration3, 0, true},        {TutorialState::RaceLevel1, 3, false},
      {TutorialState::RaceLevel2, 5, false},       {TutorialState::RaceLevel2, 6, true},
      {TutorialState::GamePlayTutorial, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.state)) + " " + std::to_string(c.played));
    ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
    Profile().SetTutorialState(c.state);
    Profile().SetLevelsPlayed(c.played);
    Fail(Mode::Racing);
    Seconds(2.f);
    EXPECT_TRUE(Active(kScreen + "Retry"));
    EXPECT_EQ(Active(kScreen + "Home"), c.home);
    EXPECT_TRUE(log.Contains("CURRENT TUTORIAL STATE:" + std::string(EnumName(c.state))));
  }
}

TEST_F(LevelFailed, AnArenaWreckIsRevivedThroughARewardedAd) {
  Fail(Mode::Arena, 0);
  EXPECT_FALSE(Active(kScreen + "Rows"));
  EXPECT_TRUE(Active(kScreen + "ReviveButton"));
  Seconds(0.6f);
  EXPECT_EQ(Description(), "You collided too many times!");
  // After 0.6 s the text is complete and the countdown has begun, reading 4. Home is already
  // active but scaled to 0, so its active flag alone does not tell whether the player can see it.
  EXPECT_TRUE(Active(kScreen + "Timer"));
  EXPECT_FALSE(Active(kScreen + "Skelton"));
  EXPECT_EQ(TextAt(kScreen + "Timer/TimerTxt"), "4");
  EXPECT_TRUE(Active(kScreen + "Home"));
  EXPECT_FLOAT_EQ(Scale(kScreen + "Home"), 0.f) << "Home waits for the countdown";

  Tap(kScreen + "ReviveButton");
  EXPECT_EQ(ads, (std::vector<std::string>{"rewarded Revive"}));
  EXPECT_TRUE(Sent("GamePlay:LevelFailed:Revive:Clicked"));
  LevelLink::rewardUser.Invoke(RewardsType::DoublePrize);
  EXPECT_TRUE(calls.empty() || calls.back() != "revive") << "another screen's reward";
  // The matching reward revives first and then sets the health to 200, and the panel closes. The
  // listener must go with it, or a later `Revive` would revive the car again.
  LevelLink::rewardUser.Invoke(RewardsType::Revive);
  EXPECT_EQ(calls, (std::vector<std::string>{"revive", "health 200"}));
  EXPECT_TRUE(Sent("GamePlay:Mode_Arena:Level1:Revived"));
  EXPECT_FALSE(Active(kPanel));
  LevelLink::rewardUser.Invoke(RewardsType::Revive);
  EXPECT_EQ(calls.size(), 2u) << "the listener went with the reward";
}

TEST_F(LevelFailed, TheCountdownBringsHomeAndRetryAndTheReviveStays) {
  // Six seconds cover both the typing and the countdown. Running out does not withdraw the offer:
  // Home and Retry grow to full scale beside a revive button that stays.
  Fail(Mode::AirBorne);
  Seconds(6.f);
  EXPECT_EQ(Description(), "You fell too many times!");
  EXPECT_FALSE(Active(kScreen + "Timer"));
  EXPECT_TRUE(Active(kScreen + "Skelton"));
  EXPECT_FLOAT_EQ(Scale(kScreen + "Home"), 1.f);
  EXPECT_FLOAT_EQ(Scale(kScreen + "Retry"), 1.f);
  EXPECT_TRUE(Active(kScreen + "ReviveButton"));
  EXPECT_TRUE(Played("ToastGood@2"));
}

// With no ad to wait for, the tap itself revives. Health is 0 here, yet no health call follows, as
// this is not an arena. The second failure must clear the old text and type it from the start.
TEST_F(LevelFailed, WithoutAnAdsManagerTheReviveIsAtOnceAndASecondFailureStartsAgain) {
  UnlinkAds();
  Fail(Mode::AirBorne, 0);
  Seconds(1.f);
  Tap(kScreen + "ReviveButton");
  EXPECT_EQ(calls, (std::vector<std::string>{"revive"})) << "health is restored in arenas only";
  EXPECT_TRUE(Sent("GamePlay:Mode_AirBorne:Level1:Revived"));
  EXPECT_FALSE(Active(kPanel));

  level.mode = Mode::AirBorne;
  Hub().OnLevelFail.Invoke();
  EXPECT_TRUE(Active(kPanel));
  EXPECT_EQ(Description(), "") << "the typing starts over";
  Seconds(1.f);
  EXPECT_EQ(Description(), "You fell too many times!");
}

TEST_F(LevelFailed, TheButtonsLeadToTheMenuOrTheSameLevel) {
  struct Case {
    const char* button;
    const char* event;
    const char* scene;
  };
  const Case cases[] = {
      {"Home", "GamePlay:LevelFailed:MainMenu:Clicked", "MainMenu"},
      {"Retry", "GamePlay:LevelFailed:Retry:Clicked", "Desert"},
      {"Next", "GamePlay:LevelFailed:Next:Clicked", "MainMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
    Fail(Mode::Racing);
    Seconds(2.f);
    // The button is switched on by hand, so the test covers where each one leads and not when it
    // is offered. The button's name also forms the expected ad placement, as in
    // `HomeBtnOperation`.
    At(kScreen + c.button).SetActive(true);
    // Retry ends in the same Desert scene it started from, so the name alone could not show a
    // reload; the load count going up by one does.
    const int loads = Scenes().LoadCount();
    Tap(kScreen + c.button);
    EXPECT_EQ(ads.back(), std::string("interstitial ") + c.button + "BtnOperation");
    EXPECT_TRUE(Sent(c.event));
    EXPECT_TRUE(Played("Click@1"));
    Frames(1);
    EXPECT_EQ(Scenes().LoadCount(), loads + 1);
    EXPECT_EQ(Scenes().ActiveSceneName(), c.scene);
  }
  EXPECT_TRUE(ScriptableobjectManager::Keys().IsHomeButtonClicked);
}

}  // namespace
}  // namespace stuntcar::test
