/*
 * Hides the objects a layout does not want and never shows any; with no level controller nothing
 * changes, and null finish props are skipped.
 */
#include "level/layout/starting_point_model.h"

#include "data/level_model.h"
#include "level/game_play_manager.h"

void StartingPointModel::Start() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const LevelModel* running = level ? level->_LevelModel : nullptr;
  if (running && running->LapData._LapType == LapType::IgnoreLaps) TurnOffEndingProps();
  if (HideFloorPath && level && level->FloorPath) level->FloorPath->SetActive(false);
}

void StartingPointModel::TurnOffEndingProps() {
  for (auto& prop : EndPositionProps)
    if (prop) prop->SetActive(false);
}
