// The HUD and the result screens through the automation commands a script uses: real taps that
// go through hit testing (so a widget covered by another, or laid out off screen, fails), and
// expect-text on the read-outs.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/automation/script_command.h"

namespace stuntcar::test {
namespace {

class HudAutomation : public HudFixture {
 protected:
  // Runs one command to its end, a frame per call, as the script runner does.
  std::string Run(std::vector<std::string> words) {
    const engine::ScriptCommands::Entry* entry = engine::ScriptCommands::Find(words.at(0));
    if (!entry) return "unknown command " + words[0];
    engine::ScriptArgs args{std::move(words)};
    engine::ScriptContext ctx{world()};
    for (ctx.calls = 0; ctx.calls < 60; ++ctx.calls) {
      engine::ScriptStatus s = entry->run(args, ctx);
      if (s.kind == engine::ScriptStatus::kDone) return "";
      if (s.kind == engine::ScriptStatus::kFailed) return s.message;
      world().Frame(1.f / 60.f);
    }
    return "still pending";
  }
};

TEST_F(HudAutomation, TheHudsButtonsAndReadOutsAnswerAScript) {
  EXPECT_EQ(Run({"tap", "GamePlayCanvas/PauseButton"}), "");
  EXPECT_TRUE(Active("GamePlayCanvas/SettingsPanel"));
  Hub().OnGameResumeEvent.Invoke();

  level.PlayerPosition = 3;
  level.RaceCarCount = 6;
  Hub().OnPlayerPositionChange.Invoke(false);
  EXPECT_EQ(Run({"expect-text", "GamePlayCanvas/Position/CurrentPosition", "3/6"}), "");
  EXPECT_EQ(Run({"expect-text", "GamePlayCanvas/Position/CurrentPosition",
                 "<color=white>3</color>/<color=#FEC301>6</color>"}),
            "");
}

TEST_F(HudAutomation, TheCompleteScreensButtonsAreTappableOnceShown) {
  level.CurrentLevelState = LevelState::Completed;
  Hub().OnLevelComplete.Invoke();
  const std::string screen = "GamePlayCanvas/LevelCompletePanel/Panel/";
  EXPECT_NE(Run({"tap", screen + "Next"}), "") << "Next waits for the rows";
  Seconds(5.f);
  EXPECT_EQ(Run({"tap", screen + "RewardButton"}), "");
  EXPECT_EQ(ads.back(), "rewarded DoubleReward");
  EXPECT_EQ(Run({"tap", screen + "Retry"}), "");
  EXPECT_TRUE(log.Contains("SCENE RESTARTED"));
}

TEST_F(HudAutomation, TheReviveButtonIsTappableDuringTheCountdown) {
  Profile().SetSelectedMode(static_cast<int>(Mode::Arena));
  level.mode = Mode::Arena;
  level.PlayerHealth = 50;
  level.CurrentLevelState = LevelState::Failed;
  Hub().OnLevelFail.Invoke();
  Seconds(1.f);
  EXPECT_EQ(Run({"expect-text", "GamePlayCanvas/LevelFailedPanel/Panel/FailureDescription",
                 "You fell too many times!"}),
            "");
  EXPECT_EQ(Run({"tap", "GamePlayCanvas/LevelFailedPanel/Panel/ReviveButton"}), "");
  EXPECT_EQ(ads.back(), "rewarded Revive");
}

}  // namespace
}  // namespace stuntcar::test
