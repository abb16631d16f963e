#pragma once
// The level-failed screen: types a failure description for the mode and shows zero-prize reward
// rows, or in arena and air-borne levels offers a revive for a rewarded ad with a 5-second
// countdown before Home and Retry appear; then Retry, Home or Next, each behind an interstitial.
// It runs each time its panel is activated, so a second failure after a revive starts it again.

#include <string>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/level_complete/level_complete_properties.h"
#include "ui/level_link.h"

class GameFailed_UiManager : public engine::Component {
 public:
  static constexpr float kCountdownSeconds = 5.f;
  static constexpr float kReviveHealth = 200.f;

  engine::Ref<engine::Text> Result;
  engine::Ref<engine::Button> Next;
  engine::Ref<engine::Button> Home;
  engine::Ref<engine::Button> Retry;
  bool IsLevelCompleteScreen = false;
  LevelCompleteProperties LevelCompleteAnimProperties;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> FailureDescriptionTxt;
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::Button> ReviveButton;
  engine::Ref<engine::Text> TimerTxt;
  engine::Ref<engine::GameObject> TimerObj;
  engine::Ref<engine::Image> TimerFillBarImg;
  engine::Ref<engine::GameObject> Skelton;
  RECORD_FIELDS(Result, Next, Home, Retry, IsLevelCompleteScreen, LevelCompleteAnimProperties,
                Title, FailureDescriptionTxt, Panel, LoadingPanel, ReviveButton, TimerTxt, TimerObj,
                TimerFillBarImg, Skelton)

  INVOKABLE(GameFailed_UiManager, Revive, DelayedButtonsOn, NextBtnOperation, HomeBtnOperation,
            RetryBtnOperation)

  void Revive();
  // Shows Home and Retry (for a control or an animation; the screen never calls it).
  void DelayedButtonsOn();
  void NextBtnOperation();
  void HomeBtnOperation();
  void RetryBtnOperation();

  // What the screen types for a failed level of `mode`.
  static std::string FailureDescription(Mode mode, float playerHealth);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool IsReviveLayout() const;
  void BindButtons();
  engine::Routine TypeDescription(std::string text);
  engine::Routine Countdown(float seconds);
  engine::Routine ShowRows();
  void OnRewardUser(RewardsType type);
  void DoRevive();
  void StopListeningForReward();

  engine::RoutineHandle countdown_;
};
