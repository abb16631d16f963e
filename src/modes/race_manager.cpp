/*
 * Runs a race level: it prepares the waypoint gates, ranks the cars and decides how the level
 * ends. Cars join ALLCARS through OnCarGeneration, and each fixed step of a running level sorts
 * them and writes their positions back into their PositionModel. The level ends from LapCompleted
 * when the laps are done, or from DoElimination when a timer completes. The result handlers then
 * read the player's position for analytics and prizes.
 */
#include "modes/race_manager.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/level_model.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/level_hud.h"
#include "level/mode_flow.h"
#include "level/race_progress.h"
#include "modes/race_collider.h"
#include "platform/assets/component_registry.h"
#include "platform/core/dev_mode.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"

REGISTER_COMPONENT(RaceManager)

namespace {

// Across the road, tall enough for a car in the air over a crest, a few metres deep.
constexpr glm::vec3 kRaceGateSize{48.f, 14.f, 6.f};

}  // namespace

void RaceManager::Awake() {
  if (!Instance.Claim(this)) {
    // A second manager destroys its object and returns before it can replace the first one as the
    // world's RaceStandings.
    gameObject().world().Destroy(gameObject());
    return;
  }
  engine::WorldLink<RaceStandings>::Set(*this, this);
}

void RaceManager::OnDestroy() {
  Instance.Release(this);
}

void RaceManager::OnEnable() {
  Subscribe(true);
}

void RaceManager::OnDisable() {
  Subscribe(false);
}

void RaceManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnGameStart.Bind(on, this, &RaceManager::OnGameStart);
    hub.OnLevelComplete.Bind(on, this, &RaceManager::OnLevelComplete);
    hub.OnLevelFail.Bind(on, this, &RaceManager::OnLevelFailed);
    hub.OnPlayerLapComplete.Bind(on, this, &RaceManager::LapCompleted);
    hub.OnStartCutScenePlay.Bind(on, this, &RaceManager::OnCutSceneStart);
    hub.OnStartCutSceneEnd.Bind(on, this, &RaceManager::OnCutSceneEnd);
    hub.OnCarGeneration.Bind(on, this, &RaceManager::OnCarGeneration);
    // DoElimination is hooked by AddElimiation and not in this list, so its removal needs a line
    // of its own.
    if (!on && AllowLastElimination) hub.OnTimerComplete.Remove(this, &RaceManager::DoElimination);
  });
}

void RaceManager::OnCutSceneStart() {
  ModeFlow::SetPlayerControl(false);
}

void RaceManager::OnCutSceneEnd() {
  ModeFlow::SetPlayerControl(true);
}

void RaceManager::Start() {
  InitializeStartingAndEndingPoint();
  EnsureRaceColliders();
}

void RaceManager::InitializeStartingAndEndingPoint() {
  ModeFlow::MarkStartAndEnd(true);
}

void RaceManager::EnsureRaceColliders() {
  GamePlayManager* level = ModeFlow::Level();
  if (!level || !level->_WayPointsManager) return;
  const auto& points = level->_WayPointsManager->RaceWayPoints;
  const int n = static_cast<int>(points.size());
  // Waypoint templates that carry only the points get their gates here, facing along the route.
  for (int i = 0; i < n; ++i) {
    engine::GameObject* point = points[i].Get();
    if (!point) continue;
    if (auto* gate = point->GetComponent<RaceCollider>()) {
      // A gate that is already there keeps its shape and only gets its index. That index must
      // equal the place in RaceWayPoints, because PositionModel compares it with
      // activeWaypointIndex.
      gate->WayPointdex = i;
      continue;
    }
    // The last point faces the first one, closing the loop; a lone point would face itself, so it
    // keeps its rotation.
    engine::GameObject* next = points[(i + 1) % n].Get();
    if (next && next != point) {
      glm::vec3 ahead = next->transform().Position() - point->transform().Position();
      // Dropping the height keeps the gate upright on slopes. The length test that follows avoids
      // normalizing a zero vector when two points share the same ground position.
      ahead.y = 0.f;
      if (glm::length(ahead) > 1e-3f)
        point->transform().SetRotation(engine::Transform::LookRotation(glm::normalize(ahead)));
    }
    auto* box = point->AddComponent<engine::BoxCollider>();
    box->SetSize(kRaceGateSize);
    // The centre lies at 14 * 0.5 - 2 = 5, so the box reaches from 2 below the point to 12 above
    // it.
    box->SetCenter({0.f, kRaceGateSize.y * 0.5f - 2.f, 0.f});
    box->SetTrigger(true);
    point->AddComponent<RaceCollider>()->WayPointdex = i;
  }
}

void RaceManager::AddElimiation() {
  AllowLastElimination = true;
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnTimerComplete.Add(this, &RaceManager::DoElimination);
}

void RaceManager::OnCarGeneration(engine::GameObject* car) {
  if (!car) return;
  // A car template without race progress gets it here: every racing car is ranked.
  auto* progress = car->GetComponentInChildren<PositionModel>(true);
  if (!progress) progress = car->AddComponent<PositionModel>();
  GamePlayManager* level = ModeFlow::Level();
  // The first waypoint a car must cross depends on the starting point; with a wrong index its
  // crossings would be ignored.
  if (level && level->_StartingPointModel)
    progress->activeWaypointIndex = level->_StartingPointModel->RacingStartWaypointIndex;
  progress->SetEnabled(true);
  // The position label is hidden for the player. IsPlayer is read at this moment, so the car has
  // to be marked as the player before it is announced.
  if (progress->PositionParentObj) progress->PositionParentObj->SetActive(!progress->IsPlayer);
  for (const auto& known : ALLCARS)
    if (known.Get() == progress) return;  // announced twice: ranked once
  ALLCARS.emplace_back(progress);
}

void RaceManager::OnGameStart() {
  if (LevelHud* hud = LevelHud::Get())
    if (engine::GameObject* widget = hud->Widgets().PositionGameObj) widget->SetActive(true);
}

void RaceManager::FixedUpdate() {
  ModeProcessing();
}

void RaceManager::Update() {
  // A development shortcut: pressing O fails the level at once.
  if (!engine::DevMode() || !engine::Input::GetKeyDown("O")) return;
  if (EventManager* hub = EventManager::instance.Get()) hub->OnLevelFail.Invoke();
  if (GamePlayManager* level = ModeFlow::Level()) level->CurrentGameState = GameState::FAILED;
}

void RaceManager::Rank(const std::vector<engine::Ref<PositionModel>>& cars) {
  std::vector<PositionModel*> order;
  order.reserve(cars.size());
  for (const auto& car : cars)
    if (car) order.push_back(car.Get());
  // More laps win, then more waypoints, then the shorter way to the next one. On equal laps, a car
  // with 8 waypoints and 90 to go beats cars with 7, and of those the one with 12 to go beats the
  // one with 30. The stable sort keeps full ties in list order, so equal cars do not swap places
  // from step to step.
  std::stable_sort(order.begin(), order.end(), [](const PositionModel* a, const PositionModel* b) {
    if (a->amountOfCompletedLaps != b->amountOfCompletedLaps)
      return a->amountOfCompletedLaps > b->amountOfCompletedLaps;
    if (a->amountOfCompletedWayPoints != b->amountOfCompletedWayPoints)
      return a->amountOfCompletedWayPoints > b->amountOfCompletedWayPoints;
    return a->distanceToWaypoint < b->distanceToWaypoint;
  });
  // ALLCARS keeps its announcement order: ties and the elimination rule read it.
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->SetPosition(static_cast<int>(i) + 1);
}

void RaceManager::ModeProcessing() {
  GamePlayManager* level = ModeFlow::Level();
  // Positions stop changing once the level is no longer running, so the result handlers read the
  // final standing.
  if (!level || level->CurrentGameState != GameState::RUNNING) return;
  Rank(ALLCARS);
}

int RaceManager::PlayerPosition() const {
  for (const auto& car : ALLCARS)
    if (car && car->IsPlayer) return car->Position();
  // The player may already have been removed from ALLCARS by an elimination, so the level's own
  // reference to the player's progress is asked next; -1 means no position is known.
  GamePlayManager* level = ModeFlow::Level();
  if (level)
    if (RaceProgress* own = level->PlayerRaceProgress()) return own->Position();
  return -1;
}

void RaceManager::LapCompleted() {
  GamePlayManager* level = ModeFlow::Level();
  if (!level) return;
  level->_OnGoingLevel.CurrentLapNumber += 1;
  const LevelModel* model = level->_LevelModel;
  const int total = model ? model->LapData.TotalLaps : level->_OnGoingLevel.TotalLaps;
  const LapType type = model ? model->LapData._LapType : LapType::Finite;
  // In a finite race of 3 laps, the calls that bring the count to 1 and 2 return here and the
  // third goes on to end the level. Other lap types never end it this way.
  if (level->_OnGoingLevel.CurrentLapNumber < total || type != LapType::Finite) return;
  engine::Log::Info("GAME COMPLETED");
  EconomyManager* profile = EconomyManager::instance.Get();
  // During onboarding any position completes the level; otherwise only first or second place does,
  // so third fails. Without a profile the onboarding exception does not apply.
  const bool onboarding = profile && profile->TutorialState() != TutorialState::Completed &&
                          profile->LevelsPlayed() <= 3;
  const int position = PlayerPosition();
  const bool podium = position == 1 || position == 2;
  ModeFlow::EndLevel(onboarding || podium ? LevelState::Completed : LevelState::Failed);
}

int RaceManager::EliminationCandidate(const std::vector<engine::Ref<PositionModel>>& cars) {
  int candidate = -1;
  for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
    PositionModel* car = cars[i].Get();
    if (!car) continue;
    // The first live entry seeds the search, and a later moving car replaces it only with a
    // strictly higher position number. Moving cars at 2, 4 and 3 give index 1. The result is -1
    // only when there is no live entry.
    if (candidate < 0) {
      candidate = i;
      continue;
    }
    if (car->CurrentCarState == RacingCarState::Moving &&
        car->Position() > cars[candidate]->Position())
      candidate = i;
  }
  return candidate;
}

void RaceManager::DoElimination() {
  // A decided level has nothing left to eliminate.
  if (!ModeFlow::LevelOngoing()) return;
  try {
    // Clearing dead references first means that a non-empty list has a candidate, so the index
    // used below cannot be -1.
    std::erase_if(ALLCARS, [](const engine::Ref<PositionModel>& car) { return !car; });
    if (ALLCARS.empty()) {
      ModeFlow::EndLevel(LevelState::Completed);
      return;
    }
    const int candidate = EliminationCandidate(ALLCARS);
    // The pointer is taken before the erase because the index no longer refers to this car
    // afterwards.
    PositionModel* out = ALLCARS[candidate].Get();
    ALLCARS.erase(ALLCARS.begin() + candidate);
    out->Eliminate();
    // Eliminating the player ends the level itself. With two cars left and the player out, one
    // remains, and without the LevelOngoing test a failed result would be followed by a completed
    // one.
    if (ModeFlow::LevelOngoing() && ALLCARS.size() == 1) ModeFlow::EndLevel(LevelState::Completed);
  } catch (const std::exception& e) {
    engine::Log::Errorf("ERROR/EXCEPTION OCCURED: {}", e.what());
    // An exception still ends the level, so the player is not left in a race that cannot finish.
    ModeFlow::EndLevel(LevelState::Completed);
  }
}

void RaceManager::OnLevelComplete() {
  const int position = PlayerPosition();
  ModeFlow::Design(":CompletePosition" + std::to_string(position));
  switch (position) {
    case 1:
      ModeFlow::PayPlacePrize(1, 3);
      break;
    case 2:
      ModeFlow::PayPlacePrize(2, 2);
      break;
    case 3:
      ModeFlow::PayPlacePrize(3, 1);
      break;
    default:
      // Fourth or lower: no coins and no prize position (it stays 0, "none", for the result
      // screen); the levels are saved all the same.
      ModeFlow::PayPlacePrize(0, 0);
      break;
  }
}

void RaceManager::OnLevelFailed() {
  // With no known position this sends -1 as the suffix.
  ModeFlow::Design(":FailedPosition" + std::to_string(PlayerPosition()));
}
