// The in-level HUD driven through the scene's event hub: toasts, the end-toast table, position,
// chase and coin read-outs, the warning, pause, the stats notification and the result panels.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/assets/scene_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/automation/script_command.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "presentation/sound_manager.h"

namespace stuntcar::test {
namespace {

constexpr const char* kHud = "GamePlayCanvas";

// gtest builds the fixture anew for each test, so a toast or a running timer from one test can't
// reach the next. The helpers look the widgets up on each call and hold no pointers.
class HudTest : public HudFixture {
 protected:
  std::string Toast() { return TextAt("GamePlayCanvas/Toast/ToastTxt"); }
  bool ToastShown() { return Active("GamePlayCanvas/Toast"); }
  std::string ToastSprite() {
    return At("GamePlayCanvas/Toast/ToastImg").GetComponent<engine::Image>()->sprite;
  }
  // The pop-in scales the inner image, not the toast object: zero means it has just begun, one
  // that the image is at full size.
  float ToastScale() { return At("GamePlayCanvas/Toast/ToastImg").transform().LocalScale().x; }
};

TEST_F(HudTest, TheSceneBuildsCleanlyAndTheHubDrivesTheWidgets) {
  // The log capture is a fixture member, so it exists before the constructor body loads the scene,
  // and errors logged during the load are seen here too.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  ASSERT_NE(GamePlayUiManager::instance.Get(), nullptr);

  Hub().OnWrongPathWarningStart.Invoke();
  EXPECT_TRUE(Active("GamePlayCanvas/Warning"));
  Hub().OnWrongPathWarningEnd.Invoke();
  EXPECT_FALSE(Active("GamePlayCanvas/Warning"));

  // The fact has to be set before the event is raised: the HUD asks for the facts when it handles
  // the event and gets a copy of `level` as it stands then.
  level.CoinsCollected = 12;
  Hub().LapsTextUpdation.Invoke();
  EXPECT_EQ(TextAt("CoinsHolder/CoinsBar/LapTxt"), "<color=white>12</color>")
      << "the coins box's holder is a root of the scene once the HUD starts";

  Tap("GamePlayCanvas/PauseButton");
  EXPECT_TRUE(Active("GamePlayCanvas/SettingsPanel"));
  EXPECT_TRUE(Played("Click@1"));
  Hub().OnGameResumeEvent.Invoke();
  EXPECT_FALSE(Active("GamePlayCanvas/SettingsPanel"));

  Hub().OnLevelFail.Invoke();
  EXPECT_TRUE(Active("GamePlayCanvas/LevelFailedPanel"));
  Hub().OnLevelComplete.Invoke();
  EXPECT_TRUE(Active("GamePlayCanvas/LevelCompletePanel"));
}

TEST_F(HudTest, EscapeTapsThePauseButton) {
  const engine::ScriptCommands::Entry* key_down = engine::ScriptCommands::Find("key-down");
  ASSERT_NE(key_down, nullptr);
  engine::ScriptContext ctx{world()};
  ASSERT_EQ(key_down->run(engine::ScriptArgs{{"key-down", "Escape"}}, ctx).kind,
            engine::ScriptStatus::kDone);
  // The command has only handed the key over by now; the HUD takes it up while frames run.
  Frames(2);
  EXPECT_TRUE(Active("GamePlayCanvas/SettingsPanel"));
}

TEST_F(HudTest, PausingRaisesTheHubsPauseEvent) {
  int paused = 0;
  Hub().OnGamePaused.Add([&] { ++paused; });
  Hud().OpenPausePanel();
  // Exactly one, so a pause raised twice by a single call fails as well.
  EXPECT_EQ(paused, 1);
}

TEST_F(HudTest, ADisabledHudStopsListening) {
  At(kHud).SetActive(false);
  Hub().OnWrongPathWarningStart.Invoke();
  // ActiveSelf is needed here. With the canvas off, ActiveInHierarchy is false for each of its
  // children, so Active() would pass even if the HUD had switched the warning on.
  EXPECT_FALSE(At("GamePlayCanvas/Warning").ActiveSelf());
  At(kHud).SetActive(true);
  Hub().OnWrongPathWarningStart.Invoke();
  EXPECT_TRUE(At("GamePlayCanvas/Warning").ActiveSelf());
}

TEST_F(HudTest, ANewToastReplacesTheOldOneAndRestartsItsWait) {
  // Timeline of the two one-second toasts: the first would end at 1.0 s, but the second replaces
  // it at 0.5 s and so ends at 1.5 s. The check at 1.25 s fails if the first timer still runs, and
  // the one at 1.6 s fails if the second never ends.
  Hud().ShowToast(ToastType::Good, "Start!", false, 1.f, true, true);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(ToastSprite(), "ToastGood");
  EXPECT_TRUE(Played("ToastGood@1"));
  // No frame has run since ShowToast, so the tween hasn't moved the scale yet; a Frames call
  // before this line would break the check.
  EXPECT_FLOAT_EQ(ToastScale(), 0.f) << "the pop-in starts from nothing";
  Seconds(0.5f);
  Hud().ShowToast(ToastType::Bad, "LAP COMPLETED", true, 1.f, true, false);
  EXPECT_EQ(Toast(), "LAP COMPLETED");
  EXPECT_EQ(ToastSprite(), "ToastBad");
  EXPECT_TRUE(Played("ToastBad@2"));
  EXPECT_TRUE(At("GamePlayCanvas/Toast").GetComponent<engine::Image>()->Enabled());
  Seconds(0.75f);
  EXPECT_TRUE(ToastShown()) << "the second toast has its own full second";
  Seconds(0.35f);
  EXPECT_FALSE(ToastShown());
}

TEST_F(HudTest, ToastSoundsPlayOnTheSoundServicesSources) {
  // While the recorder is linked it receives the sounds. Without it the HUD falls back on the
  // sound service, which needs the audio system and the SoundManager object created below, and one
  // frame to start.
  UnlinkSounds();
  auto recorded = std::make_shared<engine::RecordingAudio>();
  world().AddSystem(std::make_unique<engine::AudioSystem>(world())).AddBackend(recorded);
  ASSERT_NE(engine::Instantiate("Templates/SoundManager"), nullptr);
  Frames(1);
  Hud().ShowToast(ToastType::Bad, "Wrong way", false, 1.f, true, false);
  Frames(1);
  const engine::AudioEvent* bad = recorded->LastPlay("SoundManager/UISource");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->clip, "Sounds/Effects/ToastBad");
  // The expected volume is scaled by the profile's setting, so the check doesn't depend on what a
  // new profile starts with.
  EXPECT_FLOAT_EQ(bad->volume, 0.7f * Profile().SoundVolume());
  Hud().ShowToast(ToastType::Good, "Nice", false, 1.f, true, false);
  Frames(1);
  const engine::AudioEvent* good = recorded->LastPlay("SoundManager/EffectsSource");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->clip, "Sounds/Effects/ToastGood");
  // The clip cache is static and outlives this test's world, so it is emptied by hand.
  engine::AudioClip::ClearCache();
}

TEST_F(HudTest, ToastsAreDroppedUnlessTheLevelIsOngoing) {
  for (LevelState state : {LevelState::Failed, LevelState::Completed, LevelState::Tie}) {
    // A dropped toast must leave no trace: it stays hidden, the text is unchanged, and the check
    // after the loop covers the sound for the three states together.
    level.CurrentLevelState = state;
    Hud().ShowToast(ToastType::Good, "late", false, 1.f, true, true);
    EXPECT_FALSE(ToastShown()) << EnumName(state);
    EXPECT_NE(Toast(), "late");
  }
  EXPECT_TRUE(sounds.empty());
}

TEST_F(HudTest, TheEndToastTellsHowTheLevelEnded) {
  // Texts are matched character for character, so the wording for a failed race differs from that
  // for a completed one. In the failed AirBorne row the text stays "before" while the sprite still
  // turns to ToastBad, which shows that the two are chosen separately.
  struct Case {
    LevelState state;
    Mode mode;
    const char* text;  // null: the text before stays
    const char* sprite;
  };
  const Case cases[] = {
      {LevelState::Failed, Mode::Racing, "Postion :4", "ToastBad"},
      {LevelState::Failed, Mode::Elimination, "You stood Last and Got Eliminated!", "ToastBad"},
      {LevelState::Failed, Mode::Arena, "ARENA COMPLETED", "ToastBad"},
      {LevelState::Failed, Mode::TimeTrail, "Times Up! Level Failed", "ToastBad"},
      {LevelState::Failed, Mode::Chase, "Times Up! Level Failed", "ToastBad"},
      {LevelState::Failed, Mode::Stunts, "Times Up! Level Failed", "ToastBad"},
      {LevelState::Failed, Mode::AirBorne, nullptr, "ToastBad"},
      {LevelState::Completed, Mode::Racing, "Position:4", "ToastGood"},
      {LevelState::Completed, Mode::Chase, "Great! Cars Chased.", "ToastGood"},
      {LevelState::Completed, Mode::Stunts, "All Stunts Cleared", "ToastGood"},
      {LevelState::Completed, Mode::Arena, "Level Completed", "ToastGood"},
      {LevelState::Ongoing, Mode::Racing, nullptr, "ToastGood"},
  };
  level.PlayerPosition = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.state)) + " " + std::string(EnumName(c.mode)));
    // ShowToast drops its toast unless the level is ongoing, so the state left by the row before
    // must be undone first. Otherwise "before" would not be written and a null row would be
    // compared with an older text.
    level.CurrentLevelState = LevelState::Ongoing;
    Hud().ShowToast(ToastType::Good, "before", true, 1.f, false, false);
    level.CurrentLevelState = c.state;
    level.mode = c.mode;
    Hud().ShowEndToast();
    EXPECT_EQ(Toast(), c.text ? c.text : "before");
    EXPECT_EQ(ToastSprite(), c.sprite);
    // The "before" toast asks for this image with its third argument, as the second toast in the
    // replacement test does, so it is ShowEndToast that turns it off.
    EXPECT_FALSE(At("GamePlayCanvas/Toast").GetComponent<engine::Image>()->Enabled());
    // Two seconds outlast the one second given to the "before" toast, so a timer left over from it
    // would hide the end toast and be caught.
    Seconds(2.f);
    EXPECT_TRUE(ToastShown()) << "no timer hides the end toast";
  }
}

TEST_F(HudTest, PositionsReadAsPlaceOutOfCarsAndToastOnlyAfterTwoSeconds) {
  level.PlayerPosition = 3;
  level.RaceCarCount = 6;
  // Just under the limit: the read-out changes at 1.9 s but no toast comes, although the event
  // asks for one. At exactly 2.0 s toasts are allowed, so the bound is inclusive.
  level.GamePlayTimer = 1.9f;
  Hub().OnPlayerPositionChange.Invoke(true);
  EXPECT_EQ(TextAt("GamePlayCanvas/Position/CurrentPosition"),
            "<color=white>3</color>/<color=#FEC301>6</color>");
  EXPECT_FALSE(ToastShown());

  level.GamePlayTimer = 2.f;
  Hub().OnPlayerPositionChange.Invoke(false);
  EXPECT_FALSE(ToastShown()) << "the caller asked for no toast";
  Hub().OnPlayerPositionChange.Invoke(true);
  EXPECT_EQ(Toast(), "<color=white>Position: </color><color=#FEC301>3</color>");
  EXPECT_TRUE(Played("ToastGood@1"));

  // While a toast is on screen the next one comes without sound or pop-in.
  sounds.clear();
  // The first toast's pop-in is stopped and the image put at full size by hand. If the next toast
  // started a pop-in of its own, the scale would fall back to zero and the last check would fail.
  engine::GameObject& img = At("GamePlayCanvas/Toast/ToastImg");
  engine::Tweens::Kill(img);
  img.transform().SetLocalScale(glm::vec3(1.f));
  level.PlayerPosition = 2;
  Hub().OnPlayerPositionChange.Invoke(true);
  EXPECT_EQ(Toast(), "<color=white>Position: </color><color=#FEC301>2</color>");
  EXPECT_TRUE(sounds.empty());
  EXPECT_FLOAT_EQ(ToastScale(), 1.f);
}

TEST_F(HudTest, TheChaseCounterSkipsItsFirstToastAndCelebratesTheLastWreck) {
  level.AICars = 3;
  level.TotalCarsChased = 0;
  Hub().OnOpponentWreckChange.Invoke();
  EXPECT_EQ(TextAt("GamePlayCanvas/ChasedCars/ChasedCarStats"),
            "<color=white>0</color>/<color=#FEC301>3</color>");
  EXPECT_FALSE(ToastShown()) << "the chase sets its counter up with this first raise";

  // The toast counts the cars that remain: 3 cars less 1 chased gives 2. With 3 chased none
  // remain, and the text for the last car takes over.
  level.TotalCarsChased = 1;
  Hub().OnOpponentWreckChange.Invoke();
  EXPECT_EQ(Toast(),
            "<color=white>Good Job! </color><color=#FEC301>2</color><color=white> CARS ARE LEFT TO "
            "BE CHASED!. </color>");
  level.TotalCarsChased = 3;
  Hub().OnOpponentWreckChange.Invoke();
  EXPECT_EQ(Toast(), "<color=#FEC301>Last Car Wrecked!!</color>");
  Seconds(3.1f);
  EXPECT_FALSE(ToastShown());
}

TEST_F(HudTest, APassedStuntToastsForOneSecond) {
  Hub().OnStuntPassed.Invoke();
  EXPECT_EQ(Toast(), "<color=#FEC301> Stunt Passed  </color>");
  // At 60 frames a second this runs 54 frames and the next wait 12 more, so the toast must vanish
  // between frame 54 and frame 66.
  Seconds(0.9f);
  EXPECT_TRUE(ToastShown());
  Seconds(0.2f);
  EXPECT_FALSE(ToastShown());
}

TEST_F(HudTest, TheStatsNotificationRestartsItsTimer) {
  // The first call would hide the notification at 2.0 s. The second comes at 1.5 s and moves that
  // to 3.5 s, so it is still shown at 3.0 s and gone at 3.6 s.
  Hud().ShowStatsText(0, "Nitro Increased by 5%", 2);
  EXPECT_TRUE(Active("GamePlayCanvas/StatsNotification"));
  Seconds(1.5f);
  Hud().ShowStatsText(1, "Nitro Increased by 5%", 2);
  Seconds(1.5f);
  EXPECT_TRUE(Active("GamePlayCanvas/StatsNotification"));
  Seconds(0.6f);
  EXPECT_FALSE(Active("GamePlayCanvas/StatsNotification"));
  // At() finds inactive objects too, so the text can be read after the notification is hidden.
  EXPECT_EQ(TextAt("GamePlayCanvas/StatsNotification/StatsText"), "Nitro Increased by 5%");
}

// Each parameter pairs a tutorial state with whether the pause button is expected to show in it.
class HudPauseButton : public HudFixture,
                       public ::testing::WithParamInterface<std::pair<TutorialState, bool>> {};

TEST_P(HudPauseButton, IsHiddenDuringTheOnboardingLevels) {
  const auto [state, shown] = GetParam();
  Profile().SetTutorialState(state);
  // The fixture's constructor has already started a HUD under the profile's initial state. Loading
  // the scene again gives a new HUD that starts with the state set above, and the frame after it
  // lets that start happen.
  ASSERT_TRUE(Scenes().LoadSceneNow("Desert"));
  Frames(1);
  EXPECT_EQ(Active("GamePlayCanvas/PauseButton"), shown) << EnumName(state);
}

INSTANTIATE_TEST_SUITE_P(States, HudPauseButton,
                         ::testing::Values(std::pair{TutorialState::GamePlayTutorial, false},
                                           std::pair{TutorialState::RaceLevel1, false},
                                           std::pair{TutorialState::RaceLevel2, false},
                                           std::pair{TutorialState::TimeTrailLevel1, false},
                                           std::pair{TutorialState::Narration2, true},
                                           std::pair{TutorialState::Completed, true}));

}  // namespace
}  // namespace stuntcar::test
