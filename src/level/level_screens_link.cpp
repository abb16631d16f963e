/*
 * Answers the HUD and the result screens for one level controller, held by reference, so the link
 * must not outlive it. Facts gathers a new snapshot per call from the level record, the player's
 * car, the standings and the boosters. The other methods pass requests on to the level's objects
 * and skip those that are absent. The car and the world are found through statics at call time
 * rather than through the held level.
 */
#include "level/level_screens_link.h"

#include "level/boosters/booster_manager.h"
#include "level/car_properties.h"
#include "level/chase_standings.h"
#include "level/game_play_manager.h"
#include "level/intro/intro_cam_model.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/race_progress.h"
#include "level/race_standings.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/core/world.h"

LevelFacts LevelScreensLink::Facts() const {
  // Fields whose source is absent keep their defaults: with no race progress PlayerPosition stays
  // 1, and with no car PlayerHealth stays 0.
  LevelFacts f;
  GamePlayManager* level = &level_;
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
  if (CarProperties* car = CarProperties::_CarProperties.Get()) f.PlayerHealth = car->HealthAmount;
  // Racing and elimination: the player's place among the cars still in the race.
  if (RaceProgress* progress = level->PlayerRaceProgress()) f.PlayerPosition = progress->Position();
  if (RaceStandings* race = RaceStandings::Get()) f.RaceCarCount = race->RaceCarCount();
  // Only a chase keeps the chase count: elsewhere asking for it would search the whole world for
  // an implementer on every call.
  if (a.mode == Mode::Chase)
    if (ChaseStandings* chase = ChaseStandings::Get()) f.TotalCarsChased = chase->CarsChased();
  return f;
}

// The HUD's skip of the start cut-scene: the hand-back its timeline's end would give.
void LevelScreensLink::SkipCarCutScene() {
  GamePlayManager* level = &level_;
  // Runs before the world lookup, so the cheerleader is hidden even if no cut-scene is found to
  // stop.
  if (level->_StartingPointModel && level->_StartingPointModel->CheerLeader)
    level->_StartingPointModel->CheerLeader->SetActive(false);
  engine::World* world = engine::World::Current();
  if (!world) return;
  // Only the first cut-scene with SetFovInUpdate set is stopped; the return leaves later matches
  // alone.
  for (IntroCamModel* cut : world->FindObjectsOfType<IntroCamModel>())
    if (cut->SetFovInUpdate) {
      cut->StopCarCam();
      return;
    }
}

void LevelScreensLink::SkipEnvironmentOverviewCutScene() {
  if (level_._WayPointsManager) level_._WayPointsManager->CameraSkipButton();
}

void LevelScreensLink::HidePlayerCar() {
  if (level_._Car) level_._Car->SetActive(false);
}

void LevelScreensLink::ReviveLevel() {
  level_.Revive();
  ShowControls(true);  // the failed screen took them away
}

// Switches the whole canvas object at once; without a canvas the request is dropped.
void LevelScreensLink::ShowControls(bool shown) {
  if (engine::GameObject* controls = level_._VXTCanvas.Get()) controls->SetActive(shown);
}

bool LevelScreensLink::ControlsShown() const {
  const engine::GameObject* controls = level_._VXTCanvas.Get();
  // ActiveInHierarchy also takes the parents into account, so this can be false right after
  // ShowControls(true) if a parent is inactive. A missing canvas counts as not shown, unlike the
  // base class, which answers true.
  return controls && controls->ActiveInHierarchy();
}

void LevelScreensLink::RestorePlayerHealth(float health) {
  CarProperties* car = CarProperties::_CarProperties.Get();
  if (!car) return;
  // Comes before the controller check, so health is restored even on a car that has no controller
  // to hand back.
  car->InitializeHealth(health, true);
  if (VXT_CarControllerV3* controller = car->Controller()) {
    controller->canControl = true;
    controller->StartEngine();
  }
}
