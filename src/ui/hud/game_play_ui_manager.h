#pragma once
// The heads-up display of a level scene: the toast, race position, chase counter, coins, the
// wrong-way warning, the pause button, the stats notification, the intro skip buttons, and the
// two result panels it opens when the level ends. It also holds the widgets other parts of the
// game write during the level (timer, nitro bar, controls area and so on).
//
//   GamePlayUiManager::instance->ShowToast(ToastType::Good, "Start!", false, 1.5f, true, true);
//
// One per level scene; a second copy destroys its own object. Listens to the scene's event hub
// while enabled.

#include <string>

#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/scene_instance.h"
#include "level/level_hud.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/hud/track_hud.h"

class GamePlayUiManager : public engine::Component, public LevelHud {
 public:
  static inline SceneInstance<GamePlayUiManager> instance;

  engine::Ref<engine::Text> TimerTxt;
  engine::Ref<engine::Text> LapTxt;
  // The coins box's label ("Coins" in modes that count pickups).
  engine::Ref<engine::Text> ContainerTxt;
  engine::Ref<engine::GameObject> SettingsPanel;
  engine::Ref<engine::GameObject> LevelCompletePanel;
  engine::Ref<engine::GameObject> LevelFailedPanel;
  engine::Ref<engine::GameObject> Warning;
  engine::Ref<engine::GameObject> PositionGameObj;
  engine::Ref<engine::Text> CurrentPosition;
  engine::Ref<engine::GameObject> ChasedCarObj;
  engine::Ref<engine::Text> ChasedCarStats;
  engine::Ref<engine::GameObject> ToastObj;
  engine::Ref<engine::Image> ToastImg;
  engine::Ref<engine::Text> ToastTxt;
  std::string ToastSpriteComplete;
  std::string ToastSpriteFail;
  engine::Ref<engine::Image> NitroBarImage;
  engine::Ref<engine::Image> NitroBarIncreaseImage;
  engine::Ref<engine::GameObject> StatsNotificationObj;
  engine::Ref<engine::Text> StatsText;
  bool IgnoreFirstToast = true;
  // The objects of the on-screen nitro button and of the controls canvas (the vehicle's
  // controls put their components there).
  engine::Ref<engine::GameObject> NitroBtn;
  engine::Ref<engine::Image> NitroImage;
  engine::Ref<engine::GameObject> VxtCameraObj;
  engine::Ref<engine::GameObject> VXT_DashBoard;
  engine::Ref<engine::GameObject> PauseButton;
  engine::Ref<engine::GameObject> safeArea_Controls;
  engine::Ref<engine::GameObject> ChasePromptText;
  engine::Ref<engine::GameObject> DriftBtn;
  engine::Ref<engine::RectTransform> CoinsBarRectTransform;
  RECORD_FIELDS(TimerTxt, LapTxt, ContainerTxt, SettingsPanel, LevelCompletePanel, LevelFailedPanel,
                Warning, PositionGameObj, CurrentPosition, ChasedCarObj, ChasedCarStats, ToastObj,
                ToastImg, ToastTxt, ToastSpriteComplete, ToastSpriteFail, NitroBarImage,
                NitroBarIncreaseImage, StatsNotificationObj, StatsText, IgnoreFirstToast, NitroBtn,
                NitroImage, VxtCameraObj, VXT_DashBoard, PauseButton, safeArea_Controls,
                ChasePromptText, DriftBtn, CoinsBarRectTransform)

  // Buttons of the HUD.
  INVOKABLE(GamePlayUiManager, OpenPausePanel, SkipCarCutScene, SkipEnvironmentOverviewCutScene,
            SwitchCamTest, HideToast, ShowEndToast, UpdateContainerTxt, OnLevelComplete,
            OnLevelFailed)

  // Shows `Text` for `Delay` seconds of game time; a new toast replaces the one on screen.
  // Dropped unless the level is ongoing.
  void ShowToast(ToastType Type, std::string Text, bool ShowOverlay, float Delay, bool PlaySound,
                 bool ShowEffect) override;
  // The level-end toast; it stays until something hides it.
  void ShowEndToast() override;
  void HideToast();
  void UpdateContainerTxt() override;
  LevelHudWidgets Widgets() const override;
  void OnLevelComplete();
  void OnLevelFailed();
  // `status` is ignored; `delay` whole seconds of game time.
  void ShowStatsText(int status, std::string Text, int delay);
  void OpenPausePanel();
  void ClosePausePanel();
  void SkipCarCutScene();
  void SkipEnvironmentOverviewCutScene();
  void SwitchCamTest();

  // Event hub handlers.
  void OnWarningStart();
  void OnWarningEnd();
  void UpdatePositions(bool DoShowToast);
  void UpdateWreckage();
  void StuntPassed();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine StartShowToast(float Delay, bool ShowEffect);
  engine::Routine ShowNotification(int delay);
  void StopToastRoutine();
  bool IsInstance() const { return instance.Peek() == this; }

  // The drift button sits on this canvas, not the controls' one: it goes and comes back with them.
  void FollowControls();

  bool drift_button_put_away_ = false;
  // While a result screen covers the level the read-outs under it are put away (they showed
  // through its shade and under its title, and the pause button could still be tapped); a revive
  // closes the screen and gives them back.
  void CoverHud();
  void UncoverHudAfterRevive();
  std::vector<engine::Ref<engine::GameObject>> covered_;
  // The chase prompt stands where the toast shows: it steps aside while a toast is up.
  void PromptBackFromUnderToast();
  bool prompt_under_toast_ = false;
  engine::RoutineHandle toast_routine_;
  engine::RoutineHandle notification_routine_;
  engine::Ref<EventManager> hub_;
  TrackHud track_hud_{*this};
};
