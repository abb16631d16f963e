/*
 * Delays opening the next panel until the closing animation is over: ClosePanel stores the name
 * and fires the trigger, and OnAnimationEnd, which can be invoked by name, opens the stored panel.
 */
#include "ui/menus/panel_animation_handler.h"

#include "platform/assets/component_registry.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(PanelAnimationHandler)
UI_HANDLER(PanelAnimationHandler, ClosePanel)

void PanelAnimationHandler::ClosePanel(std::string NewPanelNameToBeOpened) {
  Menu::PlayEffect(SoundNames::Click);
  // Stored first, because without an animator OnAnimationEnd runs at once and reads it.
  AnimationEndPanelOpen = std::move(NewPanelNameToBeOpened);
  if (Anim)
    Anim->SetTrigger("Off");
  else
    OnAnimationEnd();  // nothing to play: open at once
}

void PanelAnimationHandler::OnAnimationEnd() {
  UIManager* navigator = UIManager::instance.Get();
  if (!navigator) return;
  navigator->IgnorePanelSound = true;
  navigator->OpenPanel(AnimationEndPanelOpen);
}
