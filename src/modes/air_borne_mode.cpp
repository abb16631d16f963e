#include "modes/air_borne_mode.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "ui/hud/game_play_ui_manager.h"

REGISTER_COMPONENT(AirBorneMode)

void AirBorneMode::Initialize() {
  if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get())
    if (hud->DriftBtn) hud->DriftBtn->SetActive(false);
}
