/*
 * Runs the shared failure handling first, then enables the audio listener on the level-failed
 * panel, if there is one, so sound can still be heard.
 */
#include "modes/arena_mode_manager.h"

#include "level/level_hud.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(ArenaModeManager)

void ArenaModeManager::OnLevelFailed() {
  OpenCourseMode::OnLevelFailed();
  // The car's listener goes with the car.
  if (LevelHud* hud = LevelHud::Get())
    if (engine::GameObject* failed = hud->Widgets().LevelFailedPanel)
      if (auto* listener = failed->GetComponent<engine::AudioListener>())
        listener->SetEnabled(true);
}
