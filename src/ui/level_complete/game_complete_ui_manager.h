#pragma once
// The level-complete screen: trophy, stars and position badge, the reward rows with their extra
// coins, a doubled prize for a rewarded ad, and Next, Retry and Home, each behind an interstitial.
// It runs each time its panel is activated. The place prize, the stars and the level save were
// done by the mode before the screen opens; the screen pays only what its rows add.

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/level_complete/level_complete_properties.h"

class GameComplete_UiManager : public engine::Component {
 public:
  engine::Ref<engine::Text> Result;
  engine::Ref<engine::Button> Next;
  engine::Ref<engine::Button> Home;
  engine::Ref<engine::Button> Retry;
  bool IsLevelCompleteScreen = true;
  LevelCompleteProperties LevelCompleteAnimProperties;
  engine::Ref<engine::GameObject> PositionContainer;
  engine::Ref<engine::Text> PositionTxt;
  engine::Ref<engine::Text> PositionPrefixTxt;
  engine::Ref<engine::GameObject> PositionTxtContainer;
  bool IsTutorial = false;
  engine::Ref<engine::GameObject> PanelParent;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::Button> RewardButton;
  float TotalPrize = 0;
  RECORD_FIELDS(Result, Next, Home, Retry, IsLevelCompleteScreen, LevelCompleteAnimProperties,
                PositionContainer, PositionTxt, PositionPrefixTxt, PositionTxtContainer, IsTutorial,
                PanelParent, LoadingPanel, RewardButton, TotalPrize)

  INVOKABLE(GameComplete_UiManager, DoubleTheReward, NextBtnOperation, HomeBtnOperation,
            RetryBtnOperation, PlayVictoryAnimation)

  void DoubleTheReward();
  void NextBtnOperation();
  void HomeBtnOperation();
  void RetryBtnOperation();
  // Trophy, stars and badge; then the rows.
  void PlayVictoryAnimation();

  // The stars a finishing position earns out of `stars` shown: the best place earns all of them,
  // each place below one fewer, never more than are shown or fewer than none.
  static int StarsWon(int stars, int prizePosition);
  // After the Next ad: picks the next level (mode, level, environment) and loads its scene.
  static void LoadNextLevel(bool isTutorial);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnTrophyShown(int position);
  engine::Routine ShowRows();
  void ShowTotalRow();
  void OnTotalRowShown();
  void OnRewardUser(RewardsType type);
  void StopListeningForReward();
  void BindButtons();

  bool reward_button_shown_ = false;
};
