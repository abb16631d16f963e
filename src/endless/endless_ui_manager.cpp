/*
 * Runs the endless run's countdown and passes screen requests on to the gameplay, pause and
 * completion screens, doing nothing for a screen that is not set. A resume freezes time, starts
 * the countdown coroutine and subscribes to its end event; the handler then lets time run again.
 * The subscription id doubles as the "resume pending" flag, which the per-frame update reads to
 * hold the freeze. Retry and home go through an interstitial first and load a scene from its
 * callback.
 */
#include "endless/endless_ui_manager.h"

#include "data/scriptableobject_manager.h"
#include "endless/endless_sounds.h"
#include "endless/service_links.h"
#include "endless/sounds_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(EndlessRacer::EndlessUIManager)

namespace EndlessRacer {

using engine::Tweens;

namespace {}  // namespace

void EndlessUIManager::Awake() {
  instance = this;
}

void EndlessUIManager::Start() {
  UpdateCoinDisplay(0);
}

// The countdown event is static and outlives this object, while the resume handler captures
// `this`, so the handler has to go here.
void EndlessUIManager::OnDestroy() {
  CancelResume();
}

void EndlessUIManager::Update() {
  // Something else (a closing full-screen ad) may set the time scale back to 1; the run stays
  // frozen until the resume countdown is over.
  if (ResumePending() && engine::Time::timeScale() != 0.f) engine::Time::SetTimeScale(0.f);
  // Escape on a keyboard does what the pause button does, while the run's controls show.
  if (engine::Input::GetKeyDown("escape") && gameplayControls &&
      gameplayControls->gameObject().ActiveInHierarchy() &&
      !(pauseScreen && pauseScreen->gameObject().ActiveInHierarchy()))
    ShowPauseScreen();
}

void EndlessUIManager::StartCountDown(float delay) {
  if (CountDownPanel) CountDownPanel->SetActive(true);
  StartCoroutine(CountDown(delay));
}

// The text drops in from 800 units above its resting place. The old tween is killed before the
// position is read, because that position is both the base of the offset and the place where the
// new tween ends.
void EndlessUIManager::DropCountDownText(float delay) {
  engine::Text* text = CountDownText.Get();
  if (!text) return;
  if (engine::RectTransform* rt = text->gameObject().GetComponent<engine::RectTransform>()) {
    Tweens::Kill(*rt, true);
    Tweens::AnchorPosY(*rt, rt->anchoredPosition.y + 800.f, 0.35f)
        .From()
        .SetDelay(delay)
        .SetEase(engine::Ease::OutBack)
        .SetRealTime();
  }
}

// Takes `delay` + 3 x 1 + 1 real seconds: 4.1 s for a resume, which passes 0.1. The sound
// controller is looked up again after each wait, since it may disappear while the coroutine is
// suspended.
engine::Routine EndlessUIManager::CountDown(float delay) {
  SoundsController* sounds = SoundsController::Instance.Get();
  if (delay > 0) co_await engine::WaitRealSeconds(delay);
  const char* steps[] = {"3", "2", "1"};
  for (int i = 0; i < 3; ++i) {
    if (CountDownText) CountDownText->SetText(steps[i]);
    DropCountDownText(i == 0 ? 0.1f : 0.f);
    if ((sounds = SoundsController::Instance.Get())) sounds->PlayRandomSound(CountDownSound);
    co_await engine::WaitRealSeconds(1.f);
  }
  if (engine::Text* text = CountDownText.Get()) {
    text->SetText("3");
    Tweens::TypeText(*text, "GO !!!", 1.f, true, engine::ScrambleMode::None)
        .SetEase(engine::Ease::OutBack)
        .SetRealTime();
  }
  if ((sounds = SoundsController::Instance.Get())) sounds->PlayRandomSound(CountDownEndSound);
  co_await engine::WaitRealSeconds(1.f);
  if (CountDownPanel) CountDownPanel->SetActive(false);
  // Raised last, with the panel already hidden, and also when the resume was cancelled meanwhile:
  // cancelling removes the handler, not the coroutine.
  if (OnCountDownEnded) OnCountDownEnded.Invoke();
}

// Id 0 means no subscription, so calling this with nothing pending is harmless.
void EndlessUIManager::CancelResume() {
  if (resume_subscription_) OnCountDownEnded.Remove(resume_subscription_);
  resume_subscription_ = 0;
}

// Dropping an earlier handler first keeps at most one subscribed; otherwise its id would be
// overwritten and it could no longer be removed.
void EndlessUIManager::OnResumeClicked() {
  CancelResume();
  engine::Time::SetTimeScale(0.f);
  StartCountDown(0.1f);
  resume_subscription_ = OnCountDownEnded.Add(this, [this] {
    // Clears the pending flag before time restarts; left set, the next Update would freeze the run
    // again.
    CancelResume();
    engine::Time::SetTimeScale(1.f);
  });
}

void EndlessUIManager::ShowPauseScreen() {
  // A new pause wins over a resume still counting down.
  CancelResume();
  EndlessSounds::Click();
  if (pauseScreen) pauseScreen->OpenScreenByUser();
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent("GamePlay:Settings:Clicked");
}

void EndlessUIManager::OnRetryButtonClicked() {
  // The callback may come after this object is gone, so it holds a Ref and tests it instead of
  // capturing `this`.
  engine::Ref<EndlessUIManager> self = this;
  ServiceLinks::ShowInterstitial("RestartBtnOperation", [self] {
    if (self) self->RestartScene();
  });
}

void EndlessUIManager::RestartScene() {
  if (engine::SceneManager* scenes = engine::SceneManager::Instance())
    scenes->LoadScene(scenes->ActiveSceneBuildIndex());
}

void EndlessUIManager::OnHomeButtonClicked() {
  // The main menu reads the flag when it opens, which may be before the ad closes.
  ScriptableobjectManager::Keys().IsHomeButtonClicked = true;
  engine::Ref<EndlessUIManager> self = this;
  ServiceLinks::ShowInterstitial("HomeBtnOperation", [self] {
    if (self) self->GoToHome();
  });
}

void EndlessUIManager::GoToHome() {
  if (engine::SceneManager* scenes = engine::SceneManager::Instance()) scenes->LoadScene(1);
}

// The completion screen is fed during the run too, so it already has the latest distance when it
// opens.
void EndlessUIManager::UpdateDistanceText(float z) {
  if (gameplayControls) gameplayControls->RefreshDistanceText(z);
  if (completionUI) completionUI->SetDitanceTravelled(z);
}

void EndlessUIManager::ShowCompletionScreen() {
  if (completionUI) completionUI->OpenScreenByCPU();
}

void EndlessUIManager::ShowGamePlayControls() {
  if (gameplayControls) gameplayControls->OpenScreenByCPU();
}

void EndlessUIManager::HideGamePlayControls() {
  if (gameplayControls) gameplayControls->CloseScreenByCPU();
}

void EndlessUIManager::UpdateCoinDisplay(int coins) {
  if (gameplayControls) gameplayControls->RefreshCoinsText(coins);
}

void EndlessUIManager::AnimateEndDistanceText(float z, float delay) {
  if (completionUI) completionUI->AnimateDistanceTravelledText(z, delay);
}

}  // namespace EndlessRacer
