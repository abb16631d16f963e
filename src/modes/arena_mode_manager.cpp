#include "modes/arena_mode_manager.h"

#include "platform/assets/component_registry.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "ui/hud/game_play_ui_manager.h"

REGISTER_COMPONENT(ArenaModeManager)

void ArenaModeManager::OnLevelFailed() {
  OpenCourseMode::OnLevelFailed();
  // The car's listener goes with the car.
  if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get())
    if (hud->LevelFailedPanel)
      if (auto* listener = hud->LevelFailedPanel->GetComponent<engine::AudioListener>())
        listener->SetEnabled(true);
}
