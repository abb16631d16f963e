/*
 * Builds the strip of level cards for the selected mode and handles taps on them. Each enable
 * resets the selection and starts BuildCards, which removes the old cards, creates the new ones,
 * then fills and reveals them in order and scrolls to the next level. A card's button calls
 * SelectLevel, which resets the card chosen before and opens the level information.
 * InstantiatedCards and CurrentSelectedLevelIndex share the same zero-based level index.
 */
#include "ui/menus/new_level_selection_manager.h"

#include "data/economy_manager.h"
#include "data/mode_model.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_handlers.h"
#include "ui/menus/level_card.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(NewLevelSelectionManager)
UI_HANDLER(NewLevelSelectionManager, SelectLevel)
UI_HANDLER(NewLevelSelectionManager, SetScrollValue)

namespace {
constexpr int kPoppingCards = 6;  // cards 1-6 pop in; later ones appear at once
}

int NewLevelSelectionManager::NextLevelToPlay(const ModeModel& mode, int stars) {
  for (std::size_t i = 0; i < mode.LevelsData.size(); ++i) {
    const LevelModel& level = mode.LevelsData[i];
    // A level is open by its own flag or by enough stars. A closed level is passed over, not a
    // stop, so a later open one can still be found. With 4 stars, a starred level 0 and an
    // unstarred level 1 that needs 3, the result is 1.
    const bool open = level.IsUnlocked || stars >= level.StarsNeededToUnlock;
    if (open && level.CompletedStarsCount == 0) return static_cast<int>(i);
  }
  return -1;
}

void NewLevelSelectionManager::OnEnable() {
  EconomyManager* economy = Menu::Economy();
  ScriptableobjectManager* store = Menu::Store();
  CurrentStarsCount = economy && store ? store->GetCurrentStarsCount(economy->SelectedMode()) : 0;
  if (CurrentStarsCountTxt) CurrentStarsCountTxt->SetText(std::to_string(CurrentStarsCount));
  Menu::SetActive(NextButton, false);
  SetScrollValue(0);
  // The old index would point into cards that are about to be replaced.
  CurrentSelectedLevelIndex = -1;
  StartCoroutine(BuildCards());
}

engine::Routine NewLevelSelectionManager::BuildCards() {
  for (const auto& card : InstantiatedCards)
    if (card) engine::Object::Destroy(card.Get());
  InstantiatedCards.clear();
  // The managers and the mode are looked up after this wait, so the cards follow the selection as
  // it stands then.
  co_await engine::WaitSeconds(0.05f);

  EconomyManager* economy = Menu::Economy();
  ScriptableobjectManager* store = Menu::Store();
  ModeModel* mode = economy && store ? store->GetMode(economy->SelectedMode()) : nullptr;
  engine::GameObject* parent = LevelCardParent.Get();
  if (!mode || !parent) co_return;

  const int count = static_cast<int>(mode->LevelsData.size());
  // Held as references because the filling loop waits between cards and tests each one again
  // before use.
  std::vector<engine::Ref<LevelCard>> cards;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* object = engine::Instantiate(LevelCardPrefab, &parent->transform());
    LevelCard* card = object ? object->GetComponent<LevelCard>() : nullptr;
    // All cards come from one template, so the next would fail as well; the unusable object is
    // removed and building stops.
    if (!card) {
      engine::Log::Errorf("NewLevelSelectionManager: template \"{}\" has no LevelCard",
                          LevelCardPrefab);
      if (object) engine::Object::Destroy(object);
      co_return;
    }
    // The index is captured by value, so each button keeps its own level.
    if (auto* button = object->GetComponent<engine::Button>())
      button->onClick.AddListener(this, [this, i] { SelectLevel(i); });
    // Card 0 stands at full size from the start; cards 1 to 6 begin at zero for the tween below.
    if (i >= 1 && i <= kPoppingCards) object->transform().SetLocalScale(glm::vec3(0.f));
    object->SetName("LEVEL NUMBER:" + std::to_string(i));
    InstantiatedCards.emplace_back(object);
    cards.emplace_back(card);
  }
  const int next = NextLevelToPlay(*mode, CurrentStarsCount);
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  for (int i = 0; i < count; ++i) {
    const engine::Ref<LevelCard>& card = cards[i];
    if (!card) continue;
    // With next = 4, cards 5 and up get true. No card does when there is no next level or in
    // economy testing.
    const bool forced = !testing && next >= 0 && i > next;
    card->Initialize(&mode->LevelsData[i], "", i, this, 0, i == next, forced);
    if (i >= 1 && i <= kPoppingCards)
      engine::Tweens::Scale(card->gameObject(), 1.f, 0.45f).SetEase(engine::Ease::InOutBack);
    // Cards 0 to 6 each wait 0.07 s, about 0.5 s in all; the rest are filled without a pause.
    if (i <= kPoppingCards) co_await engine::WaitSeconds(0.07f);
  }
  if (next > 3 && Scrollbar && count > 0) {
    // Next level 10 of 20 scrolls to 0.5 - 0.09 = 0.41. The cast comes before the division, which
    // would otherwise drop the fraction.
    const float to = static_cast<float>(next) / count - 0.09f;
    engine::Tweens::ScrollHorizontal(*Scrollbar, to, 1.5f).SetDelay(0.2f);
  }
}

void NewLevelSelectionManager::SelectLevel(int index) {
  // The index can be -1 or lie beyond a list being rebuilt, so it is checked before use. Tapping
  // the same card again skips the reset.
  if (CurrentSelectedLevelIndex >= 0 &&
      CurrentSelectedLevelIndex < static_cast<int>(InstantiatedCards.size()) &&
      CurrentSelectedLevelIndex != index) {
    if (engine::GameObject* previous = InstantiatedCards[CurrentSelectedLevelIndex].Get()) {
      LevelCard* card = previous->GetComponent<LevelCard>();
      if (auto* image = previous->GetComponent<engine::Image>()) {
        const bool starred =
            card && card->_LevelModel && card->_LevelModel->CompletedStarsCount > 0;
        image->sprite = starred ? PlayedLevelSprite : NormalLevelSprite;
      }
      if (card) Menu::SetActive(card->BoundaryEffect, false);
      engine::Tweens::Scale(*previous, 1.f, 0.7f);
    }
  }
  // Set before the panel opens, so that code run by the opening sees the new index.
  CurrentSelectedLevelIndex = index;
  if (UIManager* navigator = UIManager::instance.Get()) navigator->OpenPanel("LevelInfo");
}

void NewLevelSelectionManager::FireLevelSelectedEvent() {
  // Levels count from 0 in the economy manager and from 1 in the event name.
  if (EconomyManager* economy = Menu::Economy())
    Menu::DesignEvent("MainMenu:LevelSelection:Level" +
                      std::to_string(economy->SelectedLevel() + 1) + ":Selected");
}

void NewLevelSelectionManager::SetScrollValue(float value) {
  if (Scrollbar) Scrollbar->SetHorizontalNormalizedPosition(value);
}
