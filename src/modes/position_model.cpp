/*
 * Keeps one car's laps, waypoints and distance current while its state is Moving; after that
 * SetLap, SetPosition and IncrementCheckPoint do nothing. RaceCollider feeds IncrementCheckPoint,
 * Update measures the way to the next waypoint, and RaceManager ranks the cars on these numbers
 * and hands the result back through SetPosition. A changed player position starts a short timer,
 * which Update runs down before raising the change event.
 */
#include "modes/position_model.h"

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "level/game_play_manager.h"
#include "level/layout/way_points_manager.h"
#include "level/level_hud.h"
#include "level/mode_flow.h"
#include "level/wreck/car_wreckage.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/ui/rich_text.h"

REGISTER_COMPONENT(PositionModel)

namespace {

// Points into the live level's own list, so fetch it afresh for each use rather than keeping it;
// null means there is no level or no waypoint manager.
const std::vector<engine::Ref<engine::GameObject>>* RaceWayPoints() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level || !level->_WayPointsManager) return nullptr;
  return &level->_WayPointsManager->RaceWayPoints;
}

}  // namespace

int PositionModel::RaceWayPointCount() {
  const auto* points = RaceWayPoints();
  return points ? static_cast<int>(points->size()) : 0;
}

void PositionModel::SetLap(int value) {
  if (CurrentCarState != RacingCarState::Moving) return;
  // Only the per-lap count restarts; amountOfCompletedWayPoints runs on through the whole race
  // because the ranking compares it.
  WayPointPassedSinceLapCompletion = 0;
  distanceToWaypoint = 0.f;
  amountOfCompletedLaps = value;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  // With 3 laps in the level, SetLap(3) finishes the car and any later call returns at the first
  // check.
  if (level && value == level->_OnGoingLevel.TotalLaps) CurrentCarState = RacingCarState::Completed;
  if (EventManager* hub = EventManager::instance.Get()) hub->OnRacingLapComplete.Invoke();
}

void PositionModel::SetPosition(int value) {
  if (value == _Position || CurrentCarState != RacingCarState::Moving) return;
  _Position = value;
  if (PositionText) PositionText->SetText(std::to_string(value));
  if (IsPlayer) SetPlayerPositionDelayTimer = 0.1f;
}

void PositionModel::SetPlayerName(const std::string& value) {
  _name = value;
  if (LapText) LapText->SetText(engine::EscapeRichText(value));
}

void PositionModel::Update() {
  // Runs ahead of the state check below, so a change still pending when the player finishes is
  // announced all the same. A timer of -1 means nothing is pending.
  if (IsPlayer && SetPlayerPositionDelayTimer >= 0.f) {
    SetPlayerPositionDelayTimer -= engine::Time::deltaTime();
    // A burst of changes within the delay is announced once, after the last of them.
    if (SetPlayerPositionDelayTimer <= 0.f) {
      SetPlayerPositionDelayTimer = -1.f;
      if (EventManager* hub = EventManager::instance.Get())
        hub->OnPlayerPositionChange.Invoke(true);
    }
  }
  if (CurrentCarState != RacingCarState::Moving) return;
  const auto* points = RaceWayPoints();
  if (!points || activeWaypointIndex < 0 || activeWaypointIndex >= static_cast<int>(points->size()))
    return;
  if (engine::GameObject* next = (*points)[activeWaypointIndex].Get())
    distanceToWaypoint = glm::length(next->transform().Position() - transform().Position());
}

void PositionModel::IncrementCheckPoint(int waypointindex) {
  if (CurrentCarState != RacingCarState::Moving) return;
  if (waypointindex != activeWaypointIndex) return;  // a skipped or repeated one counts nothing
  WayPointPassedSinceLapCompletion += 1;
  amountOfCompletedWayPoints += 1;
  activeWaypointIndex = waypointindex + 1;
  // The route is a loop: with 5 waypoints, passing index 4 gives 5, which wraps to 0.
  if (activeWaypointIndex >= RaceWayPointCount()) activeWaypointIndex = 0;
}

void PositionModel::Eliminate() {
  if (IsPlayer)
    EliminatePlayer();
  else
    EliminateOpponent();
}

void PositionModel::EliminateOpponent() {
  Invoke("DelayedCarOff", 2.f);
  // The HUD toast; the text is logged as well, so a run without a HUD still shows it.
  const std::string toast = "<color=#FEC301>" + _name + "</color> Got Eliminated";
  engine::Log::Info(toast);
  if (LevelHud* hud = LevelHud::Get())
    hud->ShowToast(ToastType::Good, toast, false, 3.f, true, true);
  // From here the car's progress is frozen, although its object stays visible until DelayedCarOff
  // runs two seconds after the call.
  CurrentCarState = RacingCarState::Eliminated;
  if (auto* driver = gameObject().GetComponentInChildren<VXT_AICarController>(true))
    driver->Eliminated();
  if (EventManager* hub = EventManager::instance.Get()) hub->OnPlayerPositionChange.Invoke(false);
  if (auto* wreck = gameObject().GetComponentInChildren<CarWreckage>(true)) {
    // Pending wreck coroutines and timed calls are dropped so they cannot act on a car that is
    // already out.
    wreck->StopAllCoroutines();
    wreck->CancelInvoke();
    wreck->SetEnabled(false);
  }
}

void PositionModel::EliminatePlayer() {
  EconomyManager* profile = EconomyManager::instance.Get();
  LevelState state = LevelState::Completed;
  // Until the tutorial is completed, the player's elimination still counts as a completed level;
  // afterwards position 3 completes it and position 4 fails it.
  if (profile && profile->TutorialState() == TutorialState::Completed)
    state = _Position < 4 ? LevelState::Completed : LevelState::Failed;
  ModeFlow::EndLevel(state);
}

void PositionModel::DelayedCarOff() {
  gameObject().SetActive(false);
}
