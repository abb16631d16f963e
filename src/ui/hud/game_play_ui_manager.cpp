/*
 * Turns level events and direct calls into text, sprites and active flags on the HUD's widgets,
 * reading the level's numbers through LevelLink. Awake has to claim the instance slot first,
 * because Start and OnEnable do nothing in a copy that failed to claim it. Toasts and the stats
 * line are timed by coroutines whose handles are kept, so a new message can stop the old one's
 * timer. What the HUD hides for a while (the chase prompt, the read-outs under a result panel, the
 * drift button) is remembered, so that it can be given back afterwards.
 */
#include "ui/hud/game_play_ui_manager.h"

#include <fmt/format.h>

#include "data/economy_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "ui/level_link.h"
#include "ui/menus/settings_manager.h"

REGISTER_COMPONENT(GamePlayUiManager)

namespace {

constexpr const char* kAccent = "#FEC301";

// A reference that resolves to null is skipped, so a scene without that widget still gets the rest
// of its HUD updated.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* g = object.Get()) g->SetActive(active);
}

// A missing object counts as inactive.
bool IsActive(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* g = object.Get();
  return g && g->ActiveSelf();
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// "<color=white>done</color>/<color=#FEC301>total</color>"
std::string OutOf(int done, int total) {
  return fmt::format("<color=white>{}</color>/<color={}>{}</color>", done, kAccent, total);
}

}  // namespace

void GamePlayUiManager::Awake() {
  // The losing copy returns before the two links below are set, so they keep pointing at the HUD
  // that holds the slot.
  if (!instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  // Level code reaches the HUD through its LevelHud side and track props through track_hud_, which
  // is a member and so lives exactly as long as this component.
  engine::WorldLink<LevelHud>::Set(*this, this);
  TrackHudLink::Set(*this, &track_hud_);
}

// The values are matched by position, so their order must follow LevelHudWidgets. Swapping two
// neighbours of one type, such as TimerTxt and LapTxt, would still compile and write to the wrong
// label. Unset widgets are passed on as null.
LevelHudWidgets GamePlayUiManager::Widgets() const {
  return {TimerTxt.Get(),          LapTxt.Get(),
          ContainerTxt.Get(),      PositionGameObj.Get(),
          safeArea_Controls.Get(), VxtCameraObj.Get(),
          VXT_DashBoard.Get(),     ChasePromptText.Get(),
          NitroBtn.Get(),          NitroImage.Get(),
          NitroBarImage.Get(),     NitroBarIncreaseImage.Get(),
          ToastObj.Get(),          DriftBtn.Get(),
          LevelFailedPanel.Get(),  ChasedCarObj.Get(),
          ChasedCarStats.Get()};
}

void GamePlayUiManager::Start() {
  if (!IsInstance()) return;
  if (EconomyManager* profile = EconomyManager::instance.Get()) {
    // These early tutorial states run without a pause button; in other states it stays as the
    // scene set it.
    switch (profile->TutorialState()) {
      case TutorialState::GamePlayTutorial:
      case TutorialState::RaceLevel1:
      case TutorialState::RaceLevel2:
      case TutorialState::TimeTrailLevel1:
        SetActive(PauseButton, false);
        break;
      default:
        break;
    }
  }
  // The coins box's holder leaves the HUD tree, so picked-up coins can fly into it from anywhere.
  if (engine::RectTransform* bar = CoinsBarRectTransform.Get())
    if (engine::Transform* holder = bar->transform().Parent()) holder->SetParent(nullptr);
}

void GamePlayUiManager::OnEnable() {
  if (!IsInstance()) return;
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  // The hub is remembered so that OnDisable removes the handlers from the same hub that received
  // them, whatever EventManager::instance holds by then. Each Add here needs its matching Remove
  // there.
  hub_ = hub;
  hub->OnGameResumeEvent.Add(this, &GamePlayUiManager::ClosePausePanel);
  hub->OnWrongPathWarningStart.Add(this, &GamePlayUiManager::OnWarningStart);
  hub->OnWrongPathWarningEnd.Add(this, &GamePlayUiManager::OnWarningEnd);
  hub->LapsTextUpdation.Add(this, &GamePlayUiManager::UpdateContainerTxt);
  hub->OnLevelComplete.Add(this, &GamePlayUiManager::OnLevelComplete);
  hub->OnLevelFail.Add(this, &GamePlayUiManager::OnLevelFailed);
  hub->OnPlayerPositionChange.Add(this, &GamePlayUiManager::UpdatePositions);
  hub->OnOpponentWreckChange.Add(this, &GamePlayUiManager::UpdateWreckage);
  hub->OnStuntPassed.Add(this, &GamePlayUiManager::StuntPassed);
}

void GamePlayUiManager::OnDisable() {
  EventManager* hub = hub_.Get();
  // Cleared at once, so a second disable finds nothing to remove. In a copy that failed its claim
  // hub_ was not set, and the function leaves at the next line.
  hub_.Clear();
  if (!hub) return;
  hub->OnGameResumeEvent.Remove(this, &GamePlayUiManager::ClosePausePanel);
  hub->OnWrongPathWarningStart.Remove(this, &GamePlayUiManager::OnWarningStart);
  hub->OnWrongPathWarningEnd.Remove(this, &GamePlayUiManager::OnWarningEnd);
  hub->LapsTextUpdation.Remove(this, &GamePlayUiManager::UpdateContainerTxt);
  hub->OnLevelComplete.Remove(this, &GamePlayUiManager::OnLevelComplete);
  hub->OnLevelFail.Remove(this, &GamePlayUiManager::OnLevelFailed);
  hub->OnPlayerPositionChange.Remove(this, &GamePlayUiManager::UpdatePositions);
  hub->OnOpponentWreckChange.Remove(this, &GamePlayUiManager::UpdateWreckage);
  hub->OnStuntPassed.Remove(this, &GamePlayUiManager::StuntPassed);
}

void GamePlayUiManager::OnDestroy() {
  // A second copy also passes through here when it is destroyed; the check keeps it from emptying
  // the slot the first one holds.
  if (IsInstance()) instance.Clear();
}

void GamePlayUiManager::ShowToast(ToastType Type, std::string Text, bool ShowOverlay, float Delay,
                                  bool PlaySound, bool ShowEffect) {
  if (LevelLink::Facts().CurrentLevelState != LevelState::Ongoing) return;
  if (engine::GameObject* toast = ToastObj.Get())
    if (auto* overlay = toast->GetComponent<engine::Image>()) overlay->SetEnabled(ShowOverlay);
  switch (Type) {
    case ToastType::Bad:
      if (engine::Image* img = ToastImg.Get()) img->sprite = ToastSpriteFail;
      if (PlaySound) LevelLink::Play(SoundNames::ToastBad, SoundType::UISource, 0.7f);
      break;
    case ToastType::Good:
      if (engine::Image* img = ToastImg.Get()) img->sprite = ToastSpriteComplete;
      if (PlaySound) LevelLink::Play(SoundNames::ToastGood, SoundType::Effect, 0.7f);
      break;
    // A neutral toast keeps the sprite already in place and is silent even with PlaySound set.
    case ToastType::Neutral:
      break;
  }
  SetText(ToastTxt, std::move(Text));
  // The old timer must end before the new one starts. If a 3 second toast were replaced after 2
  // seconds and its routine left running, it would hide the new toast 1 second later.
  StopToastRoutine();
  toast_routine_ = StartCoroutine(StartShowToast(Delay, ShowEffect));
}

engine::Routine GamePlayUiManager::StartShowToast(float Delay, bool ShowEffect) {
  if (ShowEffect)
    if (engine::Image* img = ToastImg.Get()) {
      // A pop still running from the previous toast would fight over the scale, so it is ended
      // before the image restarts from zero.
      engine::Tweens::Kill(img->gameObject());
      img->transform().SetLocalScale(glm::vec3(0.f));
      engine::Tweens::Scale(img->gameObject(), 1.f, 0.7f).SetEase(engine::Ease::InOutElastic);
    }
  // Remembered only when the prompt was really showing, so the end of a toast does not bring up a
  // prompt that was already off.
  if (engine::GameObject* prompt = ChasePromptText.Get(); prompt && prompt->ActiveSelf()) {
    prompt->SetActive(false);
    prompt_under_toast_ = true;
  }
  SetActive(ToastObj, true);
  co_await engine::WaitSeconds(Delay);
  SetActive(ToastObj, false);
  PromptBackFromUnderToast();
  // The finished routine drops its own handle, so StopToastRoutine will not try to stop it later.
  toast_routine_ = {};
}

// Called both at a toast's normal end and when one is cut short; the flag makes the extra call
// harmless.
void GamePlayUiManager::PromptBackFromUnderToast() {
  if (!prompt_under_toast_) return;
  prompt_under_toast_ = false;
  SetActive(ChasePromptText, true);
}

// A stopped routine does not reach its last lines, so the prompt is given back here instead. The
// toast object itself is left as it is: ShowToast reuses it, and CoverHud hides it separately.
void GamePlayUiManager::StopToastRoutine() {
  if (toast_routine_) StopCoroutine(toast_routine_);
  toast_routine_ = {};
  PromptBackFromUnderToast();
}

// Skips ShowToast because that one drops everything once the level is no longer ongoing. No timer
// is started, and a running one is stopped first so it cannot hide this toast.
void GamePlayUiManager::ShowEndToast() {
  StopToastRoutine();
  if (engine::GameObject* toast = ToastObj.Get())
    if (auto* overlay = toast->GetComponent<engine::Image>()) overlay->SetEnabled(false);
  const LevelFacts level = LevelLink::Facts();
  engine::Image* img = ToastImg.Get();
  if (level.CurrentLevelState == LevelState::Failed) {
    if (img) img->sprite = ToastSpriteFail;
    switch (level.mode) {
      case Mode::Racing:
        SetText(ToastTxt, "Postion :" + std::to_string(level.PlayerPosition));
        break;
      case Mode::Elimination:
        SetText(ToastTxt, "You stood Last and Got Eliminated!");
        break;
      case Mode::Arena:
        SetText(ToastTxt, "ARENA COMPLETED");
        break;
      case Mode::TimeTrail:
      case Mode::Chase:
      case Mode::Stunts:
        SetText(ToastTxt, "Times Up! Level Failed");
        break;
      default:
        break;
    }
  } else if (level.CurrentLevelState == LevelState::Completed) {
    if (img) img->sprite = ToastSpriteComplete;
    switch (level.mode) {
      case Mode::Racing:
        SetText(ToastTxt, "Position:" + std::to_string(level.PlayerPosition));
        break;
      case Mode::Chase:
        SetText(ToastTxt, "Great! Cars Chased.");
        break;
      case Mode::Stunts:
        SetText(ToastTxt, "All Stunts Cleared");
        break;
      // Modes without a line of their own here, such as Elimination or TimeTrail, share this one.
      default:
        SetText(ToastTxt, "Level Completed");
        break;
    }
  }
  SetActive(ToastObj, true);
}

void GamePlayUiManager::HideToast() {
  SetActive(ToastObj, false);
}

void GamePlayUiManager::UpdatePositions(bool DoShowToast) {
  const LevelFacts level = LevelLink::Facts();
  SetText(CurrentPosition, OutOf(level.PlayerPosition, level.RaceCarCount));
  // Position changes in the first two seconds of the level update the counter but raise no toast.
  if (level.GamePlayTimer >= 2.f && DoShowToast) {
    // Read before ShowToast turns the toast on. When one is already up, the new position replaces
    // it without sound or pop, so a run of quick overtakes does not replay both each time.
    const bool idle = !IsActive(ToastObj);
    ShowToast(ToastType::Good,
              fmt::format("<color=white>Position: </color><color={}>{}</color>", kAccent,
                          level.PlayerPosition),
              false, 3.f, idle, idle);
  }
}

void GamePlayUiManager::UpdateWreckage() {
  const LevelFacts level = LevelLink::Facts();
  SetText(ChasedCarStats, OutOf(level.TotalCarsChased, level.AICars));
  // Tested before IgnoreFirstToast, so the final message is not swallowed by the skipped first
  // one. With 2 of 5 cars chased the counter reads 2/5 and the last branch announces 3 cars left.
  if (level.TotalCarsChased >= level.AICars) {
    ShowToast(ToastType::Good, fmt::format("<color={}>Last Car Wrecked!!</color>", kAccent), false,
              3.f, true, true);
  } else if (IgnoreFirstToast) {
    // The chase raises this once when it sets the counter up.
    IgnoreFirstToast = false;
  } else {
    ShowToast(ToastType::Good,
              fmt::format("<color=white>Good Job! </color><color={}>{}</color><color=white> CARS "
                          "ARE LEFT TO BE CHASED!. </color>",
                          kAccent, level.AICars - level.TotalCarsChased),
              false, 3.f, true, true);
  }
}

void GamePlayUiManager::StuntPassed() {
  ShowToast(ToastType::Good, fmt::format("<color={}> Stunt Passed  </color>", kAccent), false, 1.f,
            true, true);
}

void GamePlayUiManager::UpdateContainerTxt() {
  // LapTxt carries the number of coins collected here.
  SetText(LapTxt, fmt::format("<color=white>{}</color>", LevelLink::Facts().CoinsCollected));
}

void GamePlayUiManager::OnWarningStart() {
  SetActive(Warning, true);
}

void GamePlayUiManager::OnWarningEnd() {
  SetActive(Warning, false);
}

void GamePlayUiManager::OnLevelComplete() {
  // Covering and opening the panel happen in one call, so UncoverHudAfterRevive cannot run between
  // them and take the still closed panel for a revive.
  CoverHud();
  SetActive(LevelCompletePanel, true);
}

void GamePlayUiManager::OnLevelFailed() {
  CoverHud();
  SetActive(LevelFailedPanel, true);
}

void GamePlayUiManager::CoverHud() {
  // Comes before the loop on purpose: it may turn the chase prompt back on, and the loop then puts
  // the prompt away and records it, so a revive returns it too.
  StopToastRoutine();
  HideToast();
  engine::GameObject* timer = TimerTxt ? &TimerTxt->gameObject() : nullptr;
  // Only objects that are active now are hidden and recorded. Covering twice therefore adds no
  // duplicates, and a revive does not switch on something that was already off.
  for (engine::GameObject* o : {timer, PauseButton.Get(), PositionGameObj.Get(), ChasedCarObj.Get(),
                                StatsNotificationObj.Get(), Warning.Get(), ChasePromptText.Get()})
    if (o && o->ActiveSelf()) {
      o->SetActive(false);
      covered_.emplace_back(o);
    }
}

// Polled every frame. A revive is recognised by neither result panel being active while covered_
// still holds objects; entries that no longer resolve are skipped.
void GamePlayUiManager::UncoverHudAfterRevive() {
  if (covered_.empty()) return;
  auto shown = [](const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->ActiveSelf();
  };
  if (shown(LevelCompletePanel) || shown(LevelFailedPanel)) return;
  for (const auto& o : covered_)
    if (o) o->SetActive(true);
  covered_.clear();
}

// Escape on a keyboard does what a tap on the pause button does, while the button is there; on
// the pause panel it does what its Resume button does, so the key takes the player back.
void GamePlayUiManager::Update() {
  // These two run before the key test, because that test returns early on frames without Escape.
  FollowControls();
  UncoverHudAfterRevive();
  if (!engine::Input::GetKeyDown("escape")) return;
  if (engine::GameObject* panel = SettingsPanel.Get(); panel && panel->ActiveInHierarchy()) {
    if (auto* settings = panel->GetComponent<SettingsManager>())
      if (engine::Button* resume = settings->ResumeButton.Get();
          resume && resume->gameObject().ActiveInHierarchy())
        resume->Click();
    // Returns even when no Resume button could be clicked, so Escape on an open panel does not go
    // on to press pause.
    return;
  }
  if (!PauseButton) return;
  if (auto* button = PauseButton->GetComponent<engine::Button>()) button->Click();
}

// The flag marks a button this method hid itself. One that was already off when the controls went,
// for example after TrackHud::HideDriftButton, stays off when they return.
void GamePlayUiManager::FollowControls() {
  engine::GameObject* button = DriftBtn.Get();
  if (!button) return;
  const bool controls = LevelLink::ControlsShown();
  if (!controls && button->ActiveSelf()) {
    button->SetActive(false);
    drift_button_put_away_ = true;
  } else if (controls && drift_button_put_away_) {
    button->SetActive(true);
    drift_button_put_away_ = false;
  }
}

void GamePlayUiManager::OpenPausePanel() {
  LevelLink::Play(SoundNames::Click, SoundType::Effect, 1.f);
  SetActive(SettingsPanel, true);
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGamePaused.Invoke();
}

// Raises no event, since it is itself the handler of OnGameResumeEvent; code that resumes the game
// closes the panel through the hub.
void GamePlayUiManager::ClosePausePanel() {
  SetActive(SettingsPanel, false);
}

void GamePlayUiManager::ShowStatsText(int /*status*/, std::string Text, int delay) {
  // As with toasts, the earlier timer has to go first, or it would hide the new text too soon.
  if (notification_routine_) StopCoroutine(notification_routine_);
  notification_routine_ = {};
  SetText(StatsText, std::move(Text));
  notification_routine_ = StartCoroutine(ShowNotification(delay));
}

engine::Routine GamePlayUiManager::ShowNotification(int delay) {
  if (!IsActive(StatsNotificationObj)) SetActive(StatsNotificationObj, true);
  co_await engine::WaitSeconds(static_cast<float>(delay));
  SetActive(StatsNotificationObj, false);
  notification_routine_ = {};
}

// Listed under INVOKABLE in the header, as are the two methods below, so renaming one means
// changing that list as well.
void GamePlayUiManager::SkipCarCutScene() {
  LevelLink::SkipCarCutScene();
}

void GamePlayUiManager::SkipEnvironmentOverviewCutScene() {
  LevelLink::SkipEnvironmentOverviewCutScene();
}

void GamePlayUiManager::SwitchCamTest() {
  LevelLink::SwitchCamTest();
}
