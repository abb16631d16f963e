/*
 * Plays the level-complete screen as a chain, pays the extra coins, and leads on to the menu, a
 * retry or the next level. OnEnable shrinks or hides the parts; then trophy, stars, position
 * badge, prize rows and total row follow, each step started by the end of the one before, so a
 * broken link would leave the buttons out of sight. TotalPrize is summed in ShowRows, shown by the
 * total row, and paid once more if a rewarded ad is watched. Each exit button puts up the loading
 * panel and changes scene from the interstitial's callback.
 */
#include "ui/level_complete/game_complete_ui_manager.h"

#include <fmt/format.h>
#include <algorithm>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "ui/level_link.h"
#include "ui/result_screen.h"

REGISTER_COMPONENT(GameComplete_UiManager)

using engine::Ease;
using result_screen::ScaleTo;
using result_screen::SetActive;
using result_screen::SetScale;

namespace {

// Reads the profile's flag, which is separate from this screen's own IsTutorial and is cleared in
// OnTotalRowShown. Without a profile the answer is false.
bool InGamePlayTutorial() {
  const EconomyManager* profile = EconomyManager::instance.Get();
  return profile && profile->IsGamePlayTutorial();
}

engine::GameObject* ObjectOf(const engine::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

}  // namespace

// One star fewer for each place behind the first: with 3 stars, places 1, 2, 3 and 4 give 3, 2, 1
// and 0. A position of 0 would give 4 and is held at 3. The inner max keeps the upper bound from
// dropping below 0, which std::clamp does not allow.
int GameComplete_UiManager::StarsWon(int stars, int prizePosition) {
  return std::clamp(stars - prizePosition + 1, 0, std::max(stars, 0));
}

void GameComplete_UiManager::OnEnable() {
  LevelLink::HidePlayerCar();
  LevelLink::ShowControls(false);
  LevelCompleteProperties& p = LevelCompleteAnimProperties;
  SetScale(PositionContainer.Get(), 0);
  SetScale(PositionTxtContainer.Get(), 0);
  // Put at its starting point so the later move to the resting position has a way to travel.
  if (engine::GameObject* panel = p.TrophyPanel.Get())
    if (engine::GameObject* start = p.TrophyPanelStartingPosition.Get())
      panel->transform().SetPosition(start->transform().Position());
  BindButtons();
  // The method is found by its name in the string, so the two must be renamed together.
  if (IsLevelCompleteScreen) Invoke("PlayVictoryAnimation", 0.07f);
  SetScale(p.StarsCountContainer.Get(), 0);
  SetScale(ObjectOf(Home.Get()), 0);
  if (!IsTutorial) SetScale(ObjectOf(Retry.Get()), 0);
  // Next stays hidden until OnTotalRowShown, which runs after ShowRows has added the extra coins,
  // so it cannot be used to leave before they are paid.
  SetActive(ObjectOf(Next.Get()), false);
}

void GameComplete_UiManager::OnDisable() {
  // The reward event belongs to LevelLink and can outlast this screen, so the listener is taken
  // off both here and in OnDestroy.
  StopListeningForReward();
}

void GameComplete_UiManager::OnDestroy() {
  StopListeningForReward();
}

void GameComplete_UiManager::BindButtons() {
  if (engine::Button* next = Next.Get()) {
    // OnEnable can run more than once; without clearing first, a single tap would run the
    // operation several times.
    next->onClick.RemoveAllListeners();
    // During the gameplay tutorial with narration on, Next goes to the menu just as Home does.
    if (InGamePlayTutorial() && UserPrefs::ShowNarration)
      next->onClick.AddListener(this, &GameComplete_UiManager::HomeBtnOperation);
    else
      next->onClick.AddListener(this, &GameComplete_UiManager::NextBtnOperation);
  }
  if (engine::Button* home = Home.Get()) {
    home->onClick.RemoveAllListeners();
    home->onClick.AddListener(this, &GameComplete_UiManager::HomeBtnOperation);
  }
  if (engine::Button* retry = Retry.Get()) {
    retry->onClick.RemoveAllListeners();
    retry->onClick.AddListener(this, &GameComplete_UiManager::RetryBtnOperation);
  }
}

void GameComplete_UiManager::PlayVictoryAnimation() {
  LevelLink::Stop(SoundType::BackGround);
  LevelLink::Play(SoundNames::LevelComplete, SoundType::UISource);
  // The tutorial counts as first place, which gives the full set of stars.
  const int position = InGamePlayTutorial() ? 1 : LevelLink::Facts().PrizePosition;
  LevelCompleteProperties& p = LevelCompleteAnimProperties;
  // The total row waits for ShowTotalRow to turn it on.
  SetActive(ObjectOf(p.FinalPropertyPrefab.Get()), false);
  SetActive(p.BG.Get(), true);
  if (engine::Image* bg = p.MiddlePanelBg.Get()) bg->SetFillAmount(1);
  SetActive(p.TopBar.Get(), false);
  for (const auto& star : p.Stars) SetScale(star.Get(), 0);
  SetScale(ObjectOf(p.Trophy.Get()), 0);
  ScaleTo(*this, ObjectOf(p.Trophy.Get()), 1, 0.5f, 0, Ease::OutElastic,
          [this, position] { OnTrophyShown(position); });
}

void GameComplete_UiManager::OnTrophyShown(int position) {
  LevelCompleteProperties& p = LevelCompleteAnimProperties;
  if (engine::Image* victory = p.VictoryImg.Get()) {
    // The top bar follows the banner's fill; without a banner image the other branch shows it at
    // once, so it is not lost.
    engine::Tweens::Fill(*victory, 1, 0.35f).OnComplete(this, [this] {
      SetActive(LevelCompleteAnimProperties.TopBar.Get(), true);
    });
  } else {
    SetActive(p.TopBar.Get(), true);
  }
  const int stars = static_cast<int>(p.Stars.size());
  const int won = StarsWon(stars, position);
  if (engine::Text* t = p.StarsCountTxt.Get()) t->SetText(fmt::format("YOU WON {} STARS", won));
  // StarsWon does not exceed the size of Stars, so the index stays in range. The delays step by
  // 0.1 seconds, so the third star starts 0.2 seconds after the first.
  for (int k = 0; k < won; ++k) {
    engine::GameObject* star = p.Stars[k].Get();
    LevelLink::Play(SoundNames::StarSound, SoundType::Effect);
    if (!star) continue;
    star->SetActive(true);
    engine::Tweens::Scale(*star, 1.f, 0.55f).SetDelay(0.1f * k).SetEase(Ease::OutElastic);
  }
  // Runs after this method has returned, so it captures just the component and fetches the
  // properties again.
  auto badge = [this] {
    LevelCompleteProperties& q = LevelCompleteAnimProperties;
    SetActive(q.StarsCountContainer.Get(), true);
    ScaleTo(*this, q.StarsCountContainer.Get(), 1, 0.5f, 0, Ease::OutElastic);
    SetScale(PositionTxtContainer.Get(), 1);
    ScaleTo(*this, PositionContainer.Get(), 1, 0.45f, 0.065f, Ease::OutElastic, [this] {
      LevelLink::Play(SoundNames::ToastGood, SoundType::Effect);
      StartCoroutine(ShowRows());
    });
  };
  engine::GameObject* panel = p.TrophyPanel.Get();
  engine::GameObject* rest = p.TrophyPanelOrignalPosition.Get();
  if (panel && rest) {
    engine::Tweens::Move(*panel, rest->transform().Position(), 0.37f)
        .SetDelay(0.6f)
        .OnComplete(this, badge);
  } else {
    // 0.97 is the 0.6 second delay plus the 0.37 second move above, so the badge comes at the same
    // moment when there is no panel to move.
    engine::Tweens::DelayedCall(this, 0.97f, badge);
  }
}

// Two rows, 0.08 seconds apart, fill two sums: TotalPrize takes both prizes for display, while
// extra takes what is still to be paid. With prizes of 500 and 200 the total is 700 and extra is
// 200, or 700 when double credits are active. A row that could not be created adds to neither.
engine::Routine GameComplete_UiManager::ShowRows() {
  LevelCompleteProperties& p = LevelCompleteAnimProperties;
  const bool doubleCredits = LevelLink::Facts().DoubleCreditsActive;
  float extra = 0;
  for (int i = 0; i < 2; ++i) {
    LevelLink::Play(SoundNames::Whoosh, SoundType::Effect);
    if (LevelStateModel* row = p.CreateRow()) {
      SetScale(&row->gameObject(), 0);
      engine::Tweens::Scale(row->gameObject(), 1.f, 0.55f).SetEase(Ease::InOutCubic);
      row->Initialize(i, false);
      if (engine::Image* img = row->RankImg.Get())
        if (i < static_cast<int>(p.RanksSprites.size())) img->sprite = p.RanksSprites[i];
      TotalPrize += row->Prize;
      // The level reward itself was paid by the mode; only the booster's share is new here.
      if (i == 1 || doubleCredits) extra += row->Prize;
    }
    co_await engine::WaitSeconds(0.08f);
  }
  // In the gameplay tutorial the rows are shown but their extra coins are not paid.
  if (!InGamePlayTutorial()) {
    engine::Log::Info(fmt::format("ADDITIONAL LEVEL PRIZE:{}", extra));
    if (EconomyManager* profile = EconomyManager::instance.Get())
      profile->AddCoins(engine::SaturatingToInt(extra));
  }
  ShowTotalRow();
}

void GameComplete_UiManager::ShowTotalRow() {
  LevelStateModel* total = LevelCompleteAnimProperties.FinalPropertyPrefab.Get();
  // Goes on without the row, because OnTotalRowShown is what brings up the exit buttons.
  if (!total) {
    engine::Log::Error("GameComplete_UiManager: no total row (FinalPropertyPrefab)");
    OnTotalRowShown();
    return;
  }
  // Shrunk before it is turned on, so it does not flash at full size.
  SetScale(&total->gameObject(), 0);
  total->gameObject().SetActive(true);
  total->Prize = TotalPrize;
  total->CountUp(TotalPrize, 0.35f, 0.4f).OnComplete(this, [this] {
    // The button appears once. After OnRewardUser has hidden it, a repeat of this callback does
    // not bring it back.
    if (reward_button_shown_) return;
    reward_button_shown_ = true;
    SetActive(ObjectOf(RewardButton.Get()), true);
  });
  ScaleTo(*this, &total->gameObject(), 1, 0.75f, 0, Ease::InOutBounce,
          [this] { OnTotalRowShown(); });
}

void GameComplete_UiManager::OnTotalRowShown() {
  LevelLink::Play(SoundNames::ToastGood, SoundType::Effect);
  SetActive(ObjectOf(Next.Get()), true);
  ScaleTo(*this, ObjectOf(Home.Get()), 1, 0.4f, 0.6f, Ease::InOutElastic);
  if (!IsTutorial) {
    SetActive(ObjectOf(Retry.Get()), true);
    ScaleTo(*this, ObjectOf(Retry.Get()), 1, 0.3f, 0.4f, Ease::InOutElastic);
  }
  // Cleared this late because BindButtons, PlayVictoryAnimation and ShowRows read the flag
  // earlier. It is true only when a profile exists, so the instance can be used without another
  // check.
  if (InGamePlayTutorial()) EconomyManager::instance->SetIsGamePlayTutorial(false);
}

void GameComplete_UiManager::DoubleTheReward() {
  if (!LevelLink::HasAdsManager()) {
    engine::Log::Warning("GameComplete_UiManager: no advertising manager; no doubled prize");
    return;
  }
  // At most once, even when the advertising manager emptied its list since the last show.
  LevelLink::rewardUser.Remove(this, &GameComplete_UiManager::OnRewardUser);
  // Added before the ad is asked for, so a reward reported straight away is not missed.
  LevelLink::rewardUser.Add(this, &GameComplete_UiManager::OnRewardUser);
  LevelLink::ShowRewardedAd(RewardsType::DoublePrize, "DoubleReward");
}

void GameComplete_UiManager::StopListeningForReward() {
  LevelLink::rewardUser.Remove(this, &GameComplete_UiManager::OnRewardUser);
}

void GameComplete_UiManager::OnRewardUser(RewardsType type) {
  // Other kinds of reward arrive through the same event and leave this listener in place.
  if (type != RewardsType::DoublePrize) return;
  // Stops listening before paying, so one showing of the ad adds the prize once.
  StopListeningForReward();
  if (EconomyManager* profile = EconomyManager::instance.Get())
    profile->AddCoins(engine::SaturatingToInt(TotalPrize));
  LevelLink::Play(SoundNames::StarSound, SoundType::Effect);
  if (LevelStateModel* total = LevelCompleteAnimProperties.FinalPropertyPrefab.Get()) {
    engine::GameObject& row = total->gameObject();
    engine::Tweens::Scale(row, 1.13f, 0.85f).SetEase(Ease::InOutBounce).OnComplete(this, [this] {
      if (LevelStateModel* t = LevelCompleteAnimProperties.FinalPropertyPrefab.Get())
        engine::Tweens::Scale(t->gameObject(), 1.f, 0.85f);
    });
    // The fraction is dropped before doubling: a total of 350.5 counts up to 700, not 701.
    total->CountUp(static_cast<float>(static_cast<int>(TotalPrize) * 2), 0.35f, 0.4f);
  }
  SetActive(ObjectOf(RewardButton.Get()), false);
}

void GameComplete_UiManager::HomeBtnOperation() {
  SetActive(PanelParent.Get(), false);
  SetActive(LoadingPanel.Get(), true);
  EconomyManager* profile = EconomyManager::instance.Get();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!IsTutorial && profile) {
    // Past the last level of the mode the selection stays on the last one.
    const int next = profile->SelectedLevel() + 1;
    // Without a data store the count is 0, so for a selected level of 0 or more the branch that
    // uses data is not entered. With 10 levels, selection 8 moves to 9, while 9 stays since 10 is
    // not below 10.
    const int count = data ? data->GetTotalLevels(profile->SelectedMode()) : 0;
    if (next < count) {
      profile->SetSelectedLevel(next);
      // The selection stays whole: the next level with its own environment, as Next keeps it
      // (the menu's level information showed another environment's map for it, and its play
      // button loaded that environment's scene).
      if (const LevelModel* level = data->GetLevel(profile->SelectedMode(), next))
        profile->SetSelectedEnvironment(static_cast<int>(level->Environment));
    }
  }
  ScriptableobjectManager::Keys().IsHomeButtonClicked = true;
  // With narration off, going home also ends the tutorial, as LoadNextLevel does on the Next path.
  if (IsTutorial && !UserPrefs::ShowNarration && profile)
    profile->SetTutorialState(TutorialState::Completed);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "MainMenu"));
  // The callback captures nothing, so it does not depend on this screen still being there when it
  // runs.
  LevelLink::Interstitial("HomeBtnOperation", [] { result_screen::LoadScene("MainMenu"); });
}

void GameComplete_UiManager::RetryBtnOperation() {
  SetActive(PanelParent.Get(), false);
  SetActive(LoadingPanel.Get(), true);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "Retry"));
  // No selection was changed, so reloading the scene plays the same level again.
  LevelLink::Interstitial("RetryBtnOperation", [] {
    engine::Log::Info("SCENE RESTARTED");
    result_screen::ReloadActiveScene();
  });
}

void GameComplete_UiManager::NextBtnOperation() {
  SetActive(PanelParent.Get(), false);
  SetActive(LoadingPanel.Get(), true);
  LevelLink::Play(SoundNames::Click, SoundType::Effect);
  result_screen::SendDesignEvent(result_screen::ClickEventName(IsLevelCompleteScreen, "Next"));
  // Copied now because the callback runs without this screen; LoadNextLevel is static for the same
  // reason.
  const bool tutorial = IsTutorial;
  LevelLink::Interstitial("NextBtnOperation", [tutorial] { LoadNextLevel(tutorial); });
}

// Settles the selection in order: advance by one, reset after the tutorial, handle a forced mode
// or the end of the mode, then check that the level exists. The scene is chosen last, from the
// finished selection. Cases that cannot be resolved go to the menu, so the player is not left on
// the loading panel.
void GameComplete_UiManager::LoadNextLevel(bool isTutorial) {
  EconomyManager* profile = EconomyManager::instance.Get();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!profile || !data) {
    engine::Log::Error("GameComplete_UiManager: no profile or data store; going to the menu");
    result_screen::LoadScene("MainMenu");
    return;
  }
  const int racing = static_cast<int>(Mode::Racing);
  profile->SetSelectedLevel(profile->SelectedLevel() + 1);
  // Overrides the step above: leaving the tutorial without narration starts Racing from its first
  // level.
  if (isTutorial && !UserPrefs::ShowNarration) {
    profile->SetSelectedLevel(0);
    profile->SetSelectedMode(racing);
    profile->SetTutorialState(TutorialState::Completed);
    engine::Log::Info("NARRATION IS FALSE");
  }
  bool in_range = true;
  // The flag is used up here, so the forced mode affects one Next. Play returns to Racing at the
  // level given by GetCurrentPlayedLevels, or at 0 when that is at or past the end: 12 of 12
  // becomes 0.
  if (profile->IsForecullyAssignedMode) {
    profile->IsForecullyAssignedMode = false;
    profile->SetSelectedMode(racing);
    int level = data->GetCurrentPlayedLevels(racing);
    if (level >= data->GetTotalLevels(racing)) level = 0;
    profile->SetSelectedLevel(level);
    if (const LevelModel* next = data->GetLevel(racing, level))
      profile->SetSelectedEnvironment(static_cast<int>(next->Environment));
    else
      in_range = false;
  } else {
    const int mode = profile->SelectedMode();
    const int count = data->GetTotalLevels(mode);
    // The level was already advanced: finishing index 9 of 10 gives 10, which equals the count, so
    // the menu opens with the selection back on 9. For an empty mode the max keeps it at 0 instead
    // of -1.
    if (profile->SelectedLevel() == count) {
      engine::Log::Info("LOAD MENU");
      // The selection stays on the mode's last level rather than one past it.
      profile->SetSelectedLevel(std::max(count - 1, 0));
      result_screen::LoadScene("MainMenu");
      return;
    }
    // Until the tutorial is completed, the level comes from GetCurrentPlayedLevels and replaces
    // the advanced one.
    if (profile->TutorialState() != TutorialState::Completed)
      profile->SetSelectedLevel(data->GetCurrentPlayedLevels(mode));
    // The next level always brings its own environment.
    if (const LevelModel* next = data->GetLevel(mode, profile->SelectedLevel()))
      profile->SetSelectedEnvironment(static_cast<int>(next->Environment));
    else
      in_range = false;
  }
  // Reached when GetLevel returned null in either branch, for example with an empty level list.
  if (!in_range) {
    engine::Log::Error(
        "GameComplete_UiManager: the next level is outside the mode's list; "
        "Racing level 1 instead");
    profile->SetSelectedMode(racing);
    profile->SetSelectedLevel(0);
  }
  const EnvironmentModel* environment = data->CurrentEnvironment();
  // Checked before SceneName is read; with no environment there is no scene to name.
  if (!environment) {
    engine::Log::Error("GameComplete_UiManager: no environment to load; going to the menu");
    result_screen::LoadScene("MainMenu");
    return;
  }
  result_screen::LoadScene(environment->SceneName);
}
