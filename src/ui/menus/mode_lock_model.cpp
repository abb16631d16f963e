/*
 * Decides on each enable whether a mode button is locked and what a tap on it does. OnEnable sets
 * IsLocked and the listeners by ModeType, then ApplyLook draws the result. A tap on locked Arena
 * asks for a rewarded ad, and the reward leads through AdsManager_rewardUser to ModeUnlocked,
 * which saves the unlock and enters the mode. Choosing a mode is handed to the ModeSelection panel
 * found by Panel.
 */
#include "ui/menus/mode_lock_model.h"

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_handlers.h"
#include "ui/menus/menu_ads.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/mode_selection.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(ModeLockModel)
UI_HANDLER(ModeLockModel, SelectMode)

namespace {

constexpr int kLevelsToFinishAMode = 15;
constexpr int kRacingLevelsForChase = 5;
constexpr int kWinsForStunts = 5;

// Without a store the count is 0, which keeps Chase locked and sends the Racing button to Racing.
int Starred(Mode mode) {
  ScriptableobjectManager* store = Menu::Store();
  return store ? store->GetCurrentPlayedLevels(static_cast<int>(mode)) : 0;
}

void SetFooterLocked(const engine::Ref<engine::Text>& footer_text) {
  if (!footer_text) return;
  footer_text->SetText("Locked");
  footer_text->color = engine::Color{1, 1, 1, 1};
}

}  // namespace

// With 15 in Racing and 7 in Chase this gives Chase. TimeTrail is the fallback and its own count
// is not looked at.
Mode ModeLockModel::NextNormalMode() {
  if (Starred(Mode::Racing) != kLevelsToFinishAMode) return Mode::Racing;
  if (Starred(Mode::Chase) != kLevelsToFinishAMode) return Mode::Chase;
  if (Starred(Mode::Elimination) != kLevelsToFinishAMode) return Mode::Elimination;
  return Mode::TimeTrail;
}

// OnEnable reads this key and ModeUnlocked writes it. It is built from the enum name, so a changed
// name would lose unlocks already saved.
std::string ModeLockModel::PrefString() const {
  return "Is" + UtilityClass::GetEnumName(ModeType) + "ModeUnlocked";
}

// Prefers the navigator's mode panel and falls back to a parent of this button; null when neither
// has a ModeSelection.
ModeSelection* ModeLockModel::Panel() const {
  UIManager* navigator = UIManager::instance.Get();
  if (navigator && navigator->ModePanel)
    if (auto* panel = navigator->ModePanel->GetComponent<ModeSelection>()) return panel;
  return gameObject().GetComponentInParent<ModeSelection>();
}

void ModeLockModel::OnEnable() {
  // The cases below only ever set this to true, so a mode opened since the last enable needs the
  // reset.
  IsLocked = false;
  engine::Button* button = gameObject().GetComponent<engine::Button>();
  const GameKeys& keys = ScriptableobjectManager::Keys();
  switch (ModeType) {
    case Mode::Racing:
      if (button) {
        // OnEnable runs again each time the button is shown; without clearing, listeners would
        // pile up and one tap would act several times.
        button->onClick.ClearAuthoredListeners();
        button->onClick.RemoveAllListeners();
        // The next mode is worked out at the tap, not when the button is shown.
        button->onClick.AddListener(this, [this] { SelectMode(NextNormalMode()); });
      }
      break;
    case Mode::Chase:
      // Four racing levels keep Chase locked, five open it.
      if (Starred(Mode::Racing) < kRacingLevelsForChase) {
        IsLocked = true;
        if (LockDescription) LockDescription->SetText("Clear 5 racing mode levels to Unlock");
      }
      break;
    case Mode::Stunts: {
      EconomyManager* economy = Menu::Economy();
      // With no economy manager the test fails and Stunts stays open.
      if (economy && economy->LevelsWon() < kWinsForStunts) {
        IsLocked = true;
        SetFooterLocked(FooterText);
        if (button) button->SetInteractable(false);
        if (LockDescription) LockDescription->SetText("Complete 5  levels to Unlock");
      }
      break;
    }
    case Mode::Arena: {
      if (button) {
        button->onClick.ClearAuthoredListeners();
        button->onClick.RemoveAllListeners();
      }
      // The default of 0 means Arena starts locked until ModeUnlocked has saved a 1.
      const bool unlocked = engine::PrefsStore::Current().GetInt(PrefString(), 0) != 0;
      if (!unlocked || keys.IsEditerModesUnlockTesting) {
        Menu::SetActive(AdButton, true);
        if (LockDescription) LockDescription->SetText("Watch Video to Unlock");
        SetFooterLocked(FooterText);
        IsLocked = true;
        if (button) button->onClick.AddListener(this, &ModeLockModel::EndlessModeRewardAdUnlock);
      } else if (button) {
        button->onClick.AddListener(this, &ModeLockModel::StartModeOf);
      }
      break;
    }
    case Mode::Endless:
      if (button) {
        button->onClick.ClearAuthoredListeners();
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &ModeLockModel::StartModeOf);
      }
      break;
    default:
      break;
  }
  // Must come after the switch, since it draws from the IsLocked value settled there.
  ApplyLook();
}

void ModeLockModel::ApplyLook() {
  engine::Button* button = gameObject().GetComponent<engine::Button>();
  engine::Image* footer = Footer ? Footer->GetComponent<engine::Image>() : nullptr;
  // The testing flag gives each mode the open look but leaves IsLocked as it was.
  if (IsLocked && !ScriptableobjectManager::Keys().IsEditerModesUnlockTesting) {
    Menu::SetActive(LockButtton, true);
    if (LockDescription) LockDescription->gameObject().SetActive(true);
    if (footer) footer->color = engine::Color{1, 0, 0, 1};
    return;
  }
  Menu::SetActive(AdButton, false);
  Menu::SetActive(LockButtton, false);
  if (LockDescription) LockDescription->gameObject().SetActive(false);
  // Also turns back on a Stunts button that an earlier enable switched off.
  if (button) button->SetInteractable(true);
  if (footer) footer->color = engine::Color{1, 1, 1, 1};
}

void ModeLockModel::OnDisable() {
  // A button that is no longer shown must not take a reward meant for another mode button.
  MenuAds::StopListeningForReward(this, &ModeLockModel::AdsManager_rewardUser);
}

void ModeLockModel::SelectMode(Mode ModeName) {
  if (ModeSelection* panel = Panel()) panel->SelectMode(ModeName);
}

void ModeLockModel::StartMode() {
  if (ModeSelection* panel = Panel()) panel->StartMode();
}

void ModeLockModel::StartModeOf() {
  SelectMode(ModeType);
}

void ModeLockModel::EndlessModeRewardAdUnlock() {
  // The reward carries only its type, not the mode, so a button listens from its own tap on.
  // Listening starts before the ad is requested, so that an immediate reward is not missed.
  MenuAds::ListenForReward(this, &ModeLockModel::AdsManager_rewardUser);
  MenuAds::ShowRewarded(RewardsType::ModeUnlock,
                        UtilityClass::GetEnumName(ModeType) + "ModeUnlock");
}

void ModeLockModel::AdsManager_rewardUser(RewardsType reward) {
  // Other reward types come through the same event and leave this listener waiting.
  if (reward != RewardsType::ModeUnlock) return;
  MenuAds::StopListeningForReward(this, &ModeLockModel::AdsManager_rewardUser);
  ModeUnlocked();
}

void ModeLockModel::ModeUnlocked() {
  engine::PrefsStore::Current().SetInt(PrefString(), 1);
  Menu::SetActive(LockButtton, false);
  if (LockDescription) LockDescription->gameObject().SetActive(false);
  Menu::SetActive(AdButton, false);
  if (auto* button = gameObject().GetComponent<engine::Button>()) {
    // Takes off the ad listener so that a further tap cannot request another ad; the next OnEnable
    // attaches listeners again.
    button->onClick.ClearAuthoredListeners();
    button->onClick.RemoveAllListeners();
  }
  IsLocked = false;
  SelectMode(ModeType);
}

void ModeLockModel::UnlockAllMode() {
  // Only sets the shared flag; buttons already on screen change their look at their next OnEnable.
  ScriptableobjectManager::Keys().IsEditerModesUnlockTesting = true;
}
