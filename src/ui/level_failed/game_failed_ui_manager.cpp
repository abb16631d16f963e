/*
 * Runs the failed-level screen as a chain of coroutines started on activation: OnEnable resets the
 * widgets, TypeDescription types the reason, then control goes either to Countdown, which holds
 * back Home and Retry, or to ShowRows, which adds the rows and then those buttons. The branch is
 * taken from the mode selected in the profile. A revive runs apart from this chain, through a
 * click, the shared reward event and DoRevive, which ends by deactivating the screen. The level,
 * the sounds and the ads are reached through LevelLink.
 */
#include "ui/level_failed/game_failed_ui_manager.h"

#include <fmt/format.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "ui/result_screen.h"

REGISTER_COMPONENT(GameFailed_UiManager)

using engine::Ease;
using result_screen::ScaleTo;
using result_screen::SetActive;
using result_screen::SetScale;

namespace {

constexpr float kSecondsPerCharacter = 0.01f;
// The comparison is strict, so during the earlier tutorial states Home appears once LevelsPlayed()
// reaches 6.
constexpr int kLevelsPlayedForHome = 5;

engine::GameObject* ObjectOf(const engine::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

// Length of the UTF-8 character starting at `s[i]`.
std::size_t CharLength(const std::string& s, std::size_t i) {
  // Counting starts at 1, so the caller always advances; bytes of the form 10xxxxxx are added as
  // continuations, so the two-byte character C3 A9 gives 2.
  std::size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

// A mode without a text gives an empty string; TypeDescription then skips its loop and goes
// straight on to the countdown or the rows.
std::string GameFailed_UiManager::FailureDescription(Mode mode, float playerHealth) {
  switch (mode) {
    case Mode::TimeTrail:
      return "You Failed to complete the laps in given time!";
    case Mode::Racing:
      return "You Failed to achieve the First Position!";
    case Mode::Elimination:
      return "You Failed to be in top 3 positions!";
    case Mode::Chase:
      return "You Failed to chase the cars in given time!";
    case Mode::Stunts:
      return "You Failed to pass all stunts  in given time!";
    case Mode::Arena:
      return playerHealth <= 0 ? "You collided too many times!" : "You fell too many times!";
    case Mode::AirBorne:
      return "You fell too many times!";
    default:
      return {};
  }
}

// Without a profile the screen falls back to the layout with rows.
bool GameFailed_UiManager::IsReviveLayout() const {
  const EconomyManager* profile = EconomyManager::instance.Get();
  if (!profile) return false;
  const Mode mode = static_cast<Mode>(profile->SelectedMode());
  return mode == Mode::AirBorne || mode == Mode::Arena;
}

void GameFailed_UiManager::OnEnable() {
  // A countdown left from an earlier activation would write the same timer text and fill as the
  // new one.
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
  if (engine::Text* t = FailureDescriptionTxt.Get()) t->SetText("");
  BindButtons();
  LevelLink::ShowControls(false);
  engine::GameObject* rows = LevelCompleteAnimProperties.PropertyParent.Get();
  if (IsReviveLayout()) {
    SetActive(rows, false);
    SetActive(ObjectOf(ReviveButton.Get()), true);
  } else {
    SetActive(TimerObj.Get(), false);
    SetActive(rows, true);
    SetActive(ObjectOf(ReviveButton.Get()), false);
  }
  LevelLink::Stop(SoundType::BackGround);
  LevelLink::Play(SoundNames::LevelFailureNew, SoundType::UISource);
  const LevelFacts level = LevelLink::Facts();
  StartCoroutine(TypeDescription(FailureDescription(level.mode, level.PlayerHealth)));
}

// Once the panel is off, a granted reward no longer reaches it; Revive has to subscribe again.
void GameFailed_UiManager::OnDisable() {
  StopListeningForReward();
  countdown_ = {};
}

void GameFailed_UiManager::OnDestroy() {
  StopListeningForReward();
}

// OnEnable calls this on each activation, so old listeners go first; otherwise a second failure
// would run each operation twice per click. The revive button is not bound here.
void GameFailed_UiManager::BindButtons() {
  if (engine::Button* next = Next.Get()) {
    next->onClick.RemoveAllListeners();
    next->onClick.AddListener(this, &GameFailed_UiManager::NextBtnOperation);
  }
  if (engine::Button* home = Home.Get()) {
    home->onClick.RemoveAllListeners();
    home->onClick.AddListener(this, &GameFailed_UiManager::HomeBtnOperation);
  }
  if (engine::Button* retry = Retry.Get()) {
    retry->onClick.RemoveAllListeners();
    retry->onClick.AddListener(this, &GameFailed_UiManager::RetryBtnOperation);
  }
}

// Takes the text by value because the coroutine still reads it after OnEnable has returned.
engine::Routine GameFailed_UiManager::TypeDescription(std::string text) {
  if (engine::Text* t = FailureDescriptionTxt.Get()) t->SetText("");
  LevelLink::Play(SoundNames::TypeWritingSound, SoundType::Effect, 0.6f);
  // One character per 0.01 s of game time, however long the frames are.
  std::size_t shown = 0;
  // Unspent time carries over: with frames of 0.016 s, the first shows one character and keeps
  // 0.006, the second reaches 0.022 and shows two more.
  float due = 0;
  while (shown < text.size()) {
    co_await engine::NextFrame();
    due += engine::Time::deltaTime();
    while (shown < text.size() && due >= kSecondsPerCharacter) {
      due -= kSecondsPerCharacter;
      // `shown` is a byte offset that moves by whole characters, so substr never cuts one in half.
      shown += CharLength(text, shown);
    }
    if (engine::Text* t = FailureDescriptionTxt.Get()) t->SetText(text.substr(0, shown));
  }
  LevelLink::Stop(SoundType::Effect);
  if (IsReviveLayout()) {
    LevelLink::Stop(SoundType::BackGround);
    LevelLink::Play(SoundNames::LevelFailure, SoundType::UISource);
    // Scale 0 before activation keeps the buttons from flashing up; Countdown grows them to full
    // size when it ends.
    for (engine::GameObject* b : {ObjectOf(Home.Get()), ObjectOf(Retry.Get())}) {
      SetScale(b, 0);
      SetActive(b, true);
    }
    countdown_ = StartCoroutine(Countdown(kCountdownSeconds));
    SetActive(ObjectOf(ReviveButton.Get()), true);
  } else {
    SetActive(ObjectOf(ReviveButton.Get()), false);
    SetActive(TimerObj.Get(), false);
    LevelLink::Stop(SoundType::BackGround);
    LevelLink::Play(SoundNames::LevelFailure, SoundType::UISource);
    co_await ShowRows();
  }
}

engine::Routine GameFailed_UiManager::Countdown(float seconds) {
  SetActive(Skelton.Get(), false);
  SetActive(TimerObj.Get(), true);
  float left = seconds;
  // The cast drops the fraction, so the text reads 5 only while `left` is exactly 5, then 4 from
  // there down to 4.0, and 0 through the last second.
  while (left > 0) {
    if (engine::Text* t = TimerTxt.Get()) t->SetText(std::to_string(static_cast<int>(left)));
    co_await engine::NextFrame();
    left -= engine::Time::deltaTime();
    if (engine::Image* fill = TimerFillBarImg.Get()) fill->SetFillAmount(left / seconds);
  }
  SetActive(TimerObj.Get(), false);
  SetActive(Skelton.Get(), true);
  ScaleTo(*this, ObjectOf(Home.Get()), 1, 0.55f, 0, Ease::OutBack);
  ScaleTo(*this, ObjectOf(Retry.Get()), 1, 0.55f, 0, Ease::OutBack);
  LevelLink::Play(SoundNames::ToastGood, SoundType::UISource);
  // With the handle empty, a later OnEnable does not try to stop a finished routine.
  countdown_ = {};
}

engine::Routine GameFailed_UiManager::ShowRows() {
  LevelCompleteProperties& p = LevelCompleteAnimProperties;
  for (int i = 1; i <= 3; ++i) {
    LevelLink::Play(SoundNames::Whoosh, SoundType::Effect);
    if (LevelStateModel* row = p.CreateRow()) {
      SetScale(&row->gameObject(), 1);
      row->Initialize(i, true);
      // Written after Initialize so that the row reads 0 whatever Initialize put there.
      if (engine::Text* q = row->QuantityText.Get()) q->SetText("0");
    }
    co_await engine::WaitSeconds(0.1f);
  }
  // Tests whether a revive button is assigned, not whether it is active: a screen that has one
  // leaves the total row as it is.
  if (!ReviveButton.Get())
    if (LevelStateModel* total = p.FinalPropertyPrefab.Get()) {
      SetScale(&total->gameObject(), 1);
      total->gameObject().SetActive(true);
    }
  SetActive(ObjectOf(Retry.Get()), true);
  const EconomyManager* profile = EconomyManager::instance.Get();
  // A missing profile counts as a completed tutorial, so Home is shown.
  const TutorialState state = profile ? profile->TutorialState() : TutorialState::Completed;
  engine::Log::Info(fmt::format("CURRENT TUTORIAL STATE:{}", EnumName(state)));
  const bool home = state == TutorialState::Completed || state == TutorialState::Narration2 ||
                    state == TutorialState::Narration3 ||
                    (profile && profile->LevelsPlayed() > kLevelsPlayedForHome);
  engine::GameObject* home_button = ObjectOf(Home.Get());
  SetActive(home_button, home);
  if (home) SetScale(home_button, 1);
}

void GameFailed_UiManager::Revive() {
  result_screen::SendDesignEvent("GamePlay:LevelFailed:Revive:Clicked");
  if (!LevelLink::HasAdsManager()) {
    DoRevive();
    return;
  }
  // At most once, even when the advertising manager emptied its list since the last show.
  LevelLink::rewardUser.Remove(this, &GameFailed_UiManager::OnRewardUser);
  // Subscribed before the ad is requested, so a reward raised during that call is heard too.
  LevelLink::rewardUser.Add(this, &GameFailed_UiManager::OnRewardUser);
  LevelLink::ShowRewardedAd(RewardsType::Revive, "Revive");
}

void GameFailed_UiManager::StopListeningForReward() {
  LevelLink::rewardUser.Remove(this, &GameFailed_UiManager::OnRewardUser);
}

void GameFailed_UiManager::OnRewardUser(RewardsType type) {
  // The event carries rewards of other types as well; those leave the subscription in place.
  if (type != RewardsType::Revive) return;
  // Unsubscribing first keeps one subscription from reviving twice.
  StopListeningForReward();
  DoRevive();
}

void GameFailed_UiManager::DoRevive() {
  result_screen::SendDesignEvent("GamePlay:LevelFailed:Revive:Clicked");
  if (const EconomyManager* profile = EconomyManager::instance.Get())
    result_screen::SendDesignEvent(fmt::format("GamePlay:Mode_{}:Level{}:Revived",
                                               EnumName(static_cast<Mode>(profile->SelectedMode())),
                                               profile->SelectedLevel() + 1));
  SetScale(ObjectOf(Home.Get()), 0);
  SetScale(ObjectOf(Retry.Get()), 0);
  LevelLink::ReviveLevel();
  // Facts are read after ReviveLevel, so the health tested is what the revive left: in the arena,
  // 0 is restored to 200, while a player who fell out with 50 gets no refill.
  const LevelFacts level = LevelLink::Facts();
  if (level.mode == Mode::Arena && level.PlayerHealth <= 0 && LevelLink::HasLevel())
    LevelLink::RestorePlayerHealth(kReviveHealth);
  // Comes last because it disables this component, and OnDisable drops the listener and the
  // countdown handle.
  gameObject().SetActive(false);
}

void GameFailed_UiManager::DelayedButtonsOn() {
  SetActive(ObjectOf(Home.Get()), true);
  SetActive(ObjectOf(Retry.Get()), true);
}

void GameFailed_UiManager::HomeBtnOperation() {
  LevelLink::Play(SoundNames::Click, SoundType::Effect);
  ScriptableobjectManager::Keys().IsHomeButtonClicked = true;
  SetActive(Panel.Get(), false);
  SetActive(LoadingPanel.Get(), true);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "MainMenu"));
  // The callback captures nothing, so it does not depend on this screen still existing when the ad
  // closes.
  LevelLink::Interstitial("HomeBtnOperation", [] { result_screen::LoadScene("MainMenu"); });
}

void GameFailed_UiManager::RetryBtnOperation() {
  LevelLink::Play(SoundNames::Click, SoundType::Effect);
  SetActive(Panel.Get(), false);
  SetActive(LoadingPanel.Get(), true);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "Retry"));
  LevelLink::Interstitial("RetryBtnOperation", [] { result_screen::ReloadActiveScene(); });
}

// Leads to the main menu like Home, but leaves IsHomeButtonClicked and the panels untouched.
void GameFailed_UiManager::NextBtnOperation() {
  LevelLink::Play(SoundNames::Click, SoundType::Effect);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "Next"));
  LevelLink::Interstitial("NextBtnOperation", [] { result_screen::LoadScene("MainMenu"); });
}
