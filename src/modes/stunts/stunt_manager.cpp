/*
 * Switches each set-piece on or off by looking up its stunt type in the running level's list.
 */
#include "modes/stunts/stunt_manager.h"

#include <algorithm>

#include "data/level_model.h"
#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(StuntManager)

void StuntManager::TurnOnStuntModels() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  // Without a manager or a level model this is null, and all assigned objects are switched off.
  const LevelModel* running = level ? level->_LevelModel : nullptr;
  for (const StuntModel& stunt : Stunts) {
    if (!stunt.StuntObj) continue;
    const bool listed = running && std::find(running->Stunts.begin(), running->Stunts.end(),
                                             stunt.Type) != running->Stunts.end();
    stunt.StuntObj->SetActive(listed);
  }
}
