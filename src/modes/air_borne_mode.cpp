/*
 * Looks up the level's HUD when the mode initializes and switches its drift button off, if both
 * exist.
 */
#include "modes/air_borne_mode.h"

#include "level/level_hud.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(AirBorneMode)

void AirBorneMode::Initialize() {
  if (LevelHud* hud = LevelHud::Get())
    if (engine::GameObject* drift = hud->Widgets().DriftBtn) drift->SetActive(false);
}
