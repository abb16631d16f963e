/*
 * Runs the mode panel: counters are filled once in Start, and each enable clears the choice and
 * plays the pop-in. A choice goes through SelectMode, which stores the mode in the economy
 * manager, and StartMode, which reads it back to pick the next panel.
 */
#include "ui/menus/mode_selection.h"

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(ModeSelection)
UI_HANDLER(ModeSelection, SelectMode)
UI_HANDLER(ModeSelection, SetModeInterectableStatus)
UI_HANDLER(ModeSelection, SetScrollValue)

void ModeSelection::Awake() {
  if (Scrollbar) OrignalHorizontalBarValue = Scrollbar->HorizontalNormalizedPosition();
}

void ModeSelection::Start() {
  ScriptableobjectManager* store = Menu::Store();
  if (!store) return;
  for (std::size_t i = 0; i < NormalModeLevelsTxt.size(); ++i) {
    // Empty slots are skipped rather than closed up, because the position is the mode value.
    if (!NormalModeLevelsTxt[i]) continue;
    const int mode = static_cast<int>(i);
    NormalModeLevelsTxt[i]->SetText(std::to_string(store->GetCurrentPlayedLevels(mode)) + "/" +
                                    std::to_string(store->GetTotalLevels(mode)));
  }
}

void ModeSelection::OnEnable() {
  EconomyManager* economy = Menu::Economy();
  // The strip goes back to its start only once the tutorial is completed; before that its position
  // is left alone.
  if (economy && economy->TutorialState() == TutorialState::Completed) SetScrollValue(0);
  for (const auto& button : ModesButtons)
    if (button) button->SetActive(true);
  CurrentSelectedModeNumber = -1;
  Menu::SetActive(NextBtn, false);
  pop_in_ = StartCoroutine(PopIn());
}

// All buttons shrink to zero before the first wait, so none shows at full size ahead of its turn.
// Button i starts after i * 0.1 s and grows for 0.2 s, so six buttons finish at about 0.7 s.
engine::Routine ModeSelection::PopIn() {
  for (const auto& button : ModesButtons)
    if (button) button->transform().SetLocalScale(glm::vec3(0.f));
  for (const auto& button : ModesButtons) {
    if (button) engine::Tweens::Scale(*button, 1.f, 0.2f).SetEase(engine::Ease::Linear);
    // An unset button still takes its 0.1 s slot.
    co_await engine::WaitSeconds(0.1f);
  }
}

void ModeSelection::SelectMode(Mode ModeNumber) {
  Menu::PlayEffect(SoundNames::Click);
  Menu::DesignEvent("MainMenu:ModeSelection:" + UtilityClass::GetEnumName(ModeNumber) + ":Clicked");
  // Has to be stored before StartMode, which takes the mode from the economy manager and not from
  // CurrentSelectedModeNumber.
  if (EconomyManager* economy = Menu::Economy())
    economy->SetSelectedMode(static_cast<int>(ModeNumber));
  CurrentSelectedModeNumber = static_cast<int>(ModeNumber);
  StartMode();
}

void ModeSelection::StartMode() {
  EconomyManager* economy = Menu::Economy();
  UIManager* navigator = UIManager::instance.Get();
  if (!economy || !navigator) return;
  const Mode mode = static_cast<Mode>(economy->SelectedMode());
  if (mode == Mode::Arena || mode == Mode::Endless) {
    // These modes skip level selection, so the environment and level 0 are set here before the
    // level information opens.
    economy->SetSelectedEnvironment(
        static_cast<int>(mode == Mode::Arena ? EnvironmentType::Stunt : EnvironmentType::Endless));
    economy->SetSelectedLevel(0);
    navigator->OpenPanel("LevelInfo");
  } else {
    navigator->OpenPanel("LevelSelection");
  }
}

void ModeSelection::SetModeInterectableStatus(bool status) {
  for (const auto& button : ModesButtons)
    if (button)
      if (auto* b = button->GetComponent<engine::Button>()) b->SetInteractable(status);
}

void ModeSelection::SetScrollValue(float value) {
  if (Scrollbar) Scrollbar->SetHorizontalNormalizedPosition(value);
}
