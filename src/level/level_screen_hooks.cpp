/*
 * Connects the screens' LevelLink hooks to whichever level is running. Install fills the hooks and
 * Remove empties them again. Reading facts builds a new LevelFacts on each call, while the other
 * hooks act on the level, the player's car or the start cut-scene. Each hook looks up its target
 * when it runs, and does nothing or returns default facts when there is none.
 */
#include "level/level_screen_hooks.h"

#include "level/boosters/booster_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/chase_manager.h"
#include "modes/position_model.h"
#include "modes/race_manager.h"
#include "platform/core/world.h"
#include "presentation/intro_cam_model.h"
#include "ui/level_link.h"

namespace {

// The hooks outlive scenes: each looks the level up when it runs.
GamePlayManager* Level() {
  return GamePlayManager::Instance.Get();
}

LevelFacts Facts() {
  LevelFacts f;
  GamePlayManager* level = Level();
  // With no level the caller gets the struct's defaults, for example PlayerPosition 1,
  // RaceCarCount 0 and LevelState::Ongoing.
  if (!level) return f;
  const LevelAttributes& a = level->_OnGoingLevel;
  f.CurrentLevelState = a.CurrentLevelState;
  f.mode = a.mode;
  f.GamePlayTimer = level->GamePlayTimer;
  f.AICars = a.AICars;
  f.CoinsCollected = a.CoinsCollected;
  f.PrizePosition = a.PrizePosition;
  f.Prize = static_cast<float>(a.Prize);
  f.InAirTimer = level->InAirTimer;
  f.AICarsWrecked = a.AICarsWrecked;
  f.TrafficCarsWrecked = a.TrafficCarsWrecked;
  f.DoubleCreditsActive = BoosterManager::IsBoosterActive(BoosterType::DoubleCredits);
  // Health comes from the car, not from the level record; without a player car it keeps the
  // default 0.
  if (CarProperties* car = CarProperties::_CarProperties.Get()) f.PlayerHealth = car->HealthAmount;
  // Racing and elimination: the player's place among the cars still in the race.
  if (auto* progress = dynamic_cast<PositionModel*>(level->_positionModel.Get()))
    f.PlayerPosition = progress->Position();
  // Without a race manager the count stays 0, while PlayerPosition can still be filled, since the
  // two come from different objects.
  if (RaceManager* race = RaceManager::Instance.Get())
    f.RaceCarCount = static_cast<int>(race->ALLCARS.size());
  if (ChaseManager* chase = ChaseManager::Instance.Get())
    f.TotalCarsChased = chase->TotalCarsChased;
  return f;
}

// The HUD's skip of the start cut-scene: the hand-back its timeline's end would give.
void SkipCarCutScene() {
  GamePlayManager* level = Level();
  if (!level) return;
  if (level->_StartingPointModel && level->_StartingPointModel->CheerLeader)
    level->_StartingPointModel->CheerLeader->SetActive(false);
  // The cheerleader is hidden before this lookup, so she goes even when no world or matching
  // cut-scene is found.
  engine::World* world = engine::World::Current();
  if (!world) return;
  // Several IntroCamModel objects may exist, so SetFovInUpdate picks the one to stop. The return
  // ends the search at the first match and leaves the others as they are.
  for (IntroCamModel* cut : world->FindObjectsOfType<IntroCamModel>())
    if (cut->SetFovInUpdate) {
      cut->StopCarCam();
      return;
    }
}

void SkipOverview() {
  if (GamePlayManager* level = Level())
    if (level->_WayPointsManager) level->_WayPointsManager->CameraSkipButton();
}

void HidePlayerCar() {
  if (GamePlayManager* level = Level())
    if (level->_Car) level->_Car->SetActive(false);
}

void ReviveLevel() {
  if (GamePlayManager* level = Level()) level->Revive();
}

void RestorePlayerHealth(float health) {
  CarProperties* car = CarProperties::_CarProperties.Get();
  if (!car) return;
  // Health is restored before the controller is looked up, so a car without one still gets its
  // health but neither control nor an engine start.
  car->InitializeHealth(health, true);
  if (VXT_CarControllerV3* controller = car->Controller()) {
    controller->canControl = true;
    controller->StartEngine();
  }
}

}  // namespace

// Each assignment replaces what the hook held before. The functions keep no level pointer, so the
// hooks need no refilling when the level changes.
void LevelScreenHooks::Install() {
  LevelLink::Read = Facts;
  LevelLink::SkipCarCutScene = SkipCarCutScene;
  LevelLink::SkipEnvironmentOverviewCutScene = SkipOverview;
  LevelLink::HidePlayerCar = HidePlayerCar;
  LevelLink::ReviveLevel = ReviveLevel;
  LevelLink::RestorePlayerHealth = RestorePlayerHealth;
}

// Mirrors Install hook by hook: one added there but not here would stay set after removal.
void LevelScreenHooks::Remove() {
  LevelLink::Read = nullptr;
  LevelLink::SkipCarCutScene = nullptr;
  LevelLink::SkipEnvironmentOverviewCutScene = nullptr;
  LevelLink::HidePlayerCar = nullptr;
  LevelLink::ReviveLevel = nullptr;
  LevelLink::RestorePlayerHealth = nullptr;
}
