/*
 * Sets up one level card and handles its two kinds of tap. Initialize works out the lock from
 * stars and flags, then gives the card just past the played count an ad button instead of its
 * normal one. A tap on that button waits for a reward, and the reward marks the level, fills in
 * earlier stars, saves and then follows the ordinary selection path. Initialize must run first,
 * because the later steps use the level, mode, number and manager it stores.
 */
#include "ui/menus/level_card.h"

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/mode_model.h"
#include "data/modes_scriptable_object.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_ads.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/new_level_selection_manager.h"

REGISTER_COMPONENT(LevelCard)

std::string LevelCard::CardNumber(int levelnumber) {
  // Level numbers are zero-based: 0 becomes "01", 8 becomes "09" and 9 becomes "10".
  const int shown = levelnumber + 1;
  return (shown < 10 ? "0" : "") + std::to_string(shown);
}

void LevelCard::Initialize(LevelModel* levelmodel, const std::string&, int levelnumber,
                           NewLevelSelectionManager* LevelSelection, int, bool IsLevelToBePlayed,
                           bool ForceFulLock) {
  _LevelModel = levelmodel;
  SelectionManager = LevelSelection;
  LevelNumber = levelnumber;
  if (EconomyManager* economy = Menu::Economy())
    LevelMode = static_cast<Mode>(economy->SelectedMode());
  if (levelmodel) Environment = levelmodel->Environment;
  if (LevelNumberText) LevelNumberText->SetText(CardNumber(levelnumber));

  engine::Button* button = gameObject().GetComponent<engine::Button>();
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  const bool starless = levelmodel && levelmodel->CompletedStarsCount == 0;
  const bool needs_stars = levelmodel && levelmodel->StarsNeededToUnlock != 0;
  const bool rad_opened = levelmodel && levelmodel->IsRadUnlocked;
  // Two separate rules can lock a card, and the level next to be played escapes both. The first
  // needs a star requirement and no stars earned, and is lifted by economy testing. The second is
  // the forced lock, which an earlier ad unlock cancels.
  IsLocked = (needs_stars && starless && !IsLevelToBePlayed && !testing) ||
             (ForceFulLock && !IsLevelToBePlayed && !rad_opened);
  if (IsLocked) {
    Menu::SetActive(Lock, true);
    if (button) button->SetInteractable(false);
    Menu::SetActive(ShinyObj, false);
    if (LevelNumberText) LevelNumberText->gameObject().SetActive(false);
    if (Footer) {
      if (auto* image = Footer->GetComponent<engine::Image>()) image->color = FooterLockedColour;
      Footer->SetActive(false);
    }
  } else {
    Menu::SetActive(Lock, false);
    if (LevelNumberText) LevelNumberText->gameObject().SetActive(true);
  }
  // A locked card is not the one to be played, so these calls keep its shine and footer hidden.
  Menu::SetActive(ShinyObj, IsLevelToBePlayed);
  Menu::SetActive(HighlightedLevel, IsLevelToBePlayed);
  Menu::SetActive(Footer, IsLevelToBePlayed);

  ScriptableobjectManager* store = Menu::Store();
  const int played = store ? store->GetCurrentPlayedLevels(static_cast<int>(LevelMode)) : 0;
  // With 3 levels played, only the card with LevelNumber 4 qualifies.
  _isRadLevel = LevelNumber - played == 1;
  Menu::SetActive(RAD_Banner, _isRadLevel);
  Menu::SetActive(RAD_LockDesc, _isRadLevel);
  if (_isRadLevel && button) {
    // This card may have just been locked with its button disabled, so the button is enabled again
    // for the ad. Both runtime and authored listeners are removed, so that a tap starts the ad
    // without also selecting the level.
    button->SetInteractable(true);
    button->onClick.RemoveAllListeners();
    button->onClick.ClearAuthoredListeners();
    button->onClick.AddListener(this, &LevelCard::UnlockLevelWithRAD);
  }
}

void LevelCard::SelectLevel() {
  Menu::PlayEffect(SoundNames::Click);
  EconomyManager* economy = Menu::Economy();
  if (!economy) return;
  economy->SetSelectedEnvironment(static_cast<int>(Environment));
  economy->SetSelectedLevel(LevelNumber);
  engine::Tweens::Scale(gameObject(), 1.07f, 0.4f);
  Menu::DesignEvent("MainMenu:LevelSelection:Level" + std::to_string(economy->SelectedLevel() + 1) +
                    ":Clicked");
}

void LevelCard::UnlockLevelWithRAD() {
  Menu::PlayEffect(SoundNames::Click);
  if (!_isRadLevel) return;
  // Subscribes before the ad is shown, so a reward that arrives at once is not missed.
  MenuAds::ListenForReward(this, &LevelCard::AdsManager_rewardUser);
  MenuAds::ShowRewarded(RewardsType::LevelUnlock, "LevelUnlock");
}

void LevelCard::AdsManager_rewardUser(RewardsType reward) {
  // Other reward kinds are ignored and leave the subscription in place.
  if (reward != RewardsType::LevelUnlock) return;
  MenuAds::StopListeningForReward(this, &LevelCard::AdsManager_rewardUser);
  ScriptableobjectManager* store = Menu::Store();
  if (_LevelModel) _LevelModel->IsRadUnlocked = true;
  if (store) {
    if (ModeModel* mode = store->GetMode(static_cast<int>(LevelMode))) {
      // Gives one star to each earlier level that has none; existing stars stay as they are. For
      // LevelNumber 4 this covers indexes 0 to 3, cut short if the mode holds fewer levels.
      for (int i = 0; i < LevelNumber && i < static_cast<int>(mode->LevelsData.size()); ++i)
        if (mode->LevelsData[i].CompletedStarsCount == 0)
          mode->LevelsData[i].CompletedStarsCount = 1;
    }
    store->SaveData(ScriptAbleObjectDataType::LevelsData);
  }
  _isRadLevel = false;
  IsLocked = false;
  Menu::SetActive(Lock, false);
  Menu::SetActive(RAD_Banner, false);
  Menu::SetActive(RAD_LockDesc, false);
  // Stores the choice in the economy first, so the manager called next finds the environment and
  // level already set.
  SelectLevel();
  if (NewLevelSelectionManager* manager = SelectionManager.Get()) manager->SelectLevel(LevelNumber);
}

void LevelCard::OnDisable() {
  // Ends a pending wait for a reward; it also runs when no ad was requested.
  MenuAds::StopListeningForReward(this, &LevelCard::AdsManager_rewardUser);
}
