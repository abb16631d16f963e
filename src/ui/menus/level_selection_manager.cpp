/*
 * Switches between environment tabs and keeps the tab markers and arrows in step with the index.
 * Arrow taps, swipes and direct selection change CurrentEnvironment, then Show redraws from it.
 * Show's flag separates player actions, which send a design event, from SetEnvironment, which does
 * not.
 */
#include "ui/menus/level_selection_manager.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(LevelSelectionManager)
UI_HANDLER(LevelSelectionManager, SetEnvironment)

void LevelSelectionManager::Show(bool send_event) {
  for (std::size_t i = 0; i < TabsIndicaters.size(); ++i)
    Menu::SetActive(TabsIndicaters[i], static_cast<int>(i) == CurrentEnvironment);
  Menu::SetActive(LeftArrow, CurrentEnvironment > 0);
  Menu::SetActive(RightArrow, CurrentEnvironment < LastTab());
  if (send_event)
    Menu::DesignEvent("MainMenu:LevelSelection:Environment:" +
                      std::to_string(CurrentEnvironment + 1) + ":Clicked");
}

void LevelSelectionManager::NextEnvironment() {
  Menu::PlayEffect(SoundNames::Click);
  // At the last tab the index stays put, but the click and the event still go out.
  if (CurrentEnvironment < LastTab()) ++CurrentEnvironment;
  Show(true);
}

void LevelSelectionManager::PreviousEnvironment() {
  if (CurrentEnvironment > 0) --CurrentEnvironment;
  Show(true);
}

void LevelSelectionManager::SetEnvironment(int Env) {
  // The inner max keeps the upper bound at 0 when there are no tabs; std::clamp needs low <= high.
  CurrentEnvironment = std::clamp(Env, 0, std::max(LastTab(), 0));
  Show(false);
}

void LevelSelectionManager::Swipped(Direction direction) {
  if (!AllowSwipe) return;
  // The edge is tested here too, so a swipe past the end makes no click and sends no event.
  if (direction == Direction::Right && CurrentEnvironment > 0) PreviousEnvironment();
  if (direction == Direction::Left && CurrentEnvironment < LastTab()) NextEnvironment();
}
