#pragma once
// The endless run's screens: countdown (on real time, so it runs while the game is frozen),
// gameplay, pause and game-over screens, and leaving the run through an interstitial.

#include "endless/game_over_screen.h"
#include "endless/game_play_screen.h"
#include "endless/pause_screen.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/text.h"

namespace EndlessRacer {

class EndlessUIManager : public engine::Component {
 public:
  static inline engine::Ref<EndlessUIManager> instance;
  static EndlessUIManager* Instance() { return instance.Get(); }

  // Raised at the end of every countdown.
  static inline engine::Event<> OnCountDownEnded;

  engine::Ref<GameOverScreen> completionUI;
  engine::Ref<GamePlayScreen> gameplayControls;
  engine::Ref<PauseScreen> pauseScreen;
  engine::Ref<engine::GameObject> CountDownPanel;
  engine::Ref<engine::Text> CountDownText;
  engine::AudioClipPtr CountDownSound;
  engine::AudioClipPtr CountDownEndSound;
  RECORD_FIELDS(completionUI, gameplayControls, pauseScreen, CountDownPanel, CountDownText,
                CountDownSound, CountDownEndSound)

  INVOKABLE(EndlessUIManager, ShowPauseScreen, OnRetryButtonClicked, RestartScene,
            OnHomeButtonClicked, GoToHome, OnNextButtonClicked, OnResumeClicked,
            ShowCompletionScreen, ShowGamePlayControls, HideGamePlayControls)
  void StartCountDown(float delay);
  void OnResumeClicked();
  void ShowPauseScreen();
  void OnRetryButtonClicked();
  void RestartScene();
  void OnHomeButtonClicked();
  void GoToHome();
  void OnNextButtonClicked() {}
  void UpdateDistanceText(float z);

  void ShowCompletionScreen();
  void ShowGamePlayControls();
  void HideGamePlayControls();
  void UpdateCoinDisplay(int coins);
  void AnimateEndDistanceText(float z, float delay);
  GamePlayScreen* GetGamePlaySccreen() const { return gameplayControls.Get(); }

  // True from Resume until its countdown has ended and the run moves again.
  bool ResumePending() const { return resume_subscription_ != 0; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine CountDown(float delay);
  void DropCountDownText(float delay);
  void CancelResume();
  engine::SubscriptionId resume_subscription_ = 0;
};

}  // namespace EndlessRacer
