/*
 * Keeps a list of the running opponents and a count of wrecked ones, both driven by events from
 * the hub. Cars enter the list when they are announced, are set moving by the start cut scene, and
 * are counted at game start; each wreck then takes its car out of the list and raises the count.
 * Enough wrecks complete the level after a delay, while the timer running out decides it from the
 * two counts. The completion event pays the prize from those same counts, so they must stay
 * untouched after the list shrinks.
 */
#include "modes/chase_manager.h"

#include <algorithm>

#include "data/event_manager.h"
#include "data/level_model.h"
#include "level/car_properties.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/level_hud.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "modes/mode_flow.h"
#include "modes/time_trail_manager.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(ChaseManager)

void ChaseManager::Awake() {
  // A second instance destroys its own object and returns before registering below, so the
  // standings link keeps pointing at the instance that holds the claim.
  if (!Instance.Claim(this)) {
    gameObject().world().Destroy(gameObject());
    return;
  }
  engine::WorldLink<ChaseStandings>::Set(*this, this);
}

void ChaseManager::OnDestroy() {
  Instance.Release(this);
}

void ChaseManager::OnEnable() {
  Subscribe(true);
}

void ChaseManager::OnDisable() {
  Subscribe(false);
}

// One list of bindings serves both directions: a handler added here is bound on enable and unbound
// on disable, with no second list to keep in step.
void ChaseManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnGameStart.Bind(on, this, &ChaseManager::OnGameStart);
    hub.OnLevelComplete.Bind(on, this, &ChaseManager::OnLevelComplete);
    hub.OnLevelFail.Bind(on, this, &ChaseManager::OnLevelFailed);
    hub.OnPlayerLapComplete.Bind(on, this, &ChaseManager::LapCompleted);
    hub.OnStartCutScenePlay.Bind(on, this, &ChaseManager::OnCutSceneStart);
    hub.OnStartCutSceneEnd.Bind(on, this, &ChaseManager::OnCutSceneEnd);
    hub.OnCarGeneration.Bind(on, this, &ChaseManager::OnCarGeneration);
    hub.OnCarHealthZero.Bind(on, this, &ChaseManager::CarWrecked);
    hub.OnAIMovingCarOnStartCutScene.Bind(on, this, &ChaseManager::StartCars);
    hub.OnTimerComplete.Bind(on, this, &ChaseManager::OnTimerComplete);
  });
}

void ChaseManager::OnCutSceneStart() {
  ModeFlow::SetPlayerControl(false);
}

void ChaseManager::OnCutSceneEnd() {
  ModeFlow::SetPlayerControl(true);
}

void ChaseManager::Start() {
  Initialize();
  InitializeStartingAndEndingPoint();
}

void ChaseManager::Initialize() {
  LevelHud* hud = LevelHud::Get();
  // Without a HUD an empty set of widgets stands in, so the checks below simply skip each one.
  const LevelHudWidgets w = hud ? hud->Widgets() : LevelHudWidgets{};
  // The parent is hidden rather than the text alone, which takes everything grouped with the lap
  // text off the screen.
  if (w.LapTxt)
    if (engine::Transform* parent = w.LapTxt->transform().Parent())
      parent->gameObject().SetActive(false);
  if (w.ChasedCarObj) w.ChasedCarObj->SetActive(true);
  if (EventManager* hub = EventManager::instance.Get()) hub->OnOpponentWreckChange.Invoke();
  ModeFlow::Design(":Chased" + std::to_string(TotalCarsChased));
}

void ChaseManager::InitializeStartingAndEndingPoint() {
  GamePlayManager* level = ModeFlow::Level();
  if (!level || !level->_WayPointsManager || !level->_StartingPointModel) return;
  // A chase has no end line.
  if (WayPointCheckPoint* start = level->_WayPointsManager->PlayerCheckPoint(
          level->_StartingPointModel->PlayerStartingIndexOfWayPoint))
    start->WayPointTypeState = WayPointStatus::Start;
}

// The player's car and repeated announcements are ignored. A car listed twice would raise the
// total taken at game start, and with it the number of wrecks needed.
void ChaseManager::OnCarGeneration(engine::GameObject* car) {
  if (!car) return;
  CarProperties* props = car->GetComponentInChildren<CarProperties>(true);
  if (!props || props->IsPlayer) return;
  for (const auto& known : ALLCARS)
    if (known.Get() == props) return;
  ALLCARS.emplace_back(props);
}

// Empty references are skipped, since a car may be gone by now. The body must stop being kinematic
// for forces to move it, whatever the driver and engine do.
void ChaseManager::StartCars() {
  for (const auto& entry : ALLCARS) {
    CarProperties* car = entry.Get();
    if (!car) continue;
    if (auto* driver = car->gameObject().GetComponentInChildren<VXT_AICarController>(true))
      driver->SetEnabled(true);
    if (auto* body = car->gameObject().GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
    if (VXT_CarControllerV3* controller = car->Controller()) {
      controller->SetEnabled(true);
      controller->StartEngine();
    }
  }
}

void ChaseManager::OnGameStart() {
  // Fixed here because the list shrinks with each wreck; the later sums of cars left need the
  // starting number.
  TotalAiCarsCount = static_cast<int>(ALLCARS.size());
  GamePlayManager* level = ModeFlow::Level();
  if (LevelHud* hud = LevelHud::Get())
    if (engine::Text* stats = hud->Widgets().ChasedCarStats)
      stats->SetText("<color=white>" + std::to_string(TotalCarsChased) +
                     "</color>/<color=#FEC301>" +
                     std::to_string(level ? level->_OnGoingLevel.AICars : 0) + "</color>");
  Invoke("DelayedYPositionSetOfCam", 1.f);
}

// With 5 planned and 3 built, 3 wrecks end the chase. While the counted total is still 0, the
// planned number applies.
int ChaseManager::CarsToChase() const {
  GamePlayManager* level = ModeFlow::Level();
  const int planned = level ? level->_OnGoingLevel.AICars : 0;
  // The spawner may have built fewer than the level asks for.
  return TotalAiCarsCount > 0 ? std::min(planned, TotalAiCarsCount) : planned;
}

void ChaseManager::CarWrecked(CarProperties* car) {
  if (!car || car->IsPlayer) return;
  // Each opponent counts once: one brought back after its wreck is no longer chased.
  const auto running = std::find_if(ALLCARS.begin(), ALLCARS.end(),
                                    [&](const engine::Ref<CarProperties>& c) { return c == car; });
  if (running == ALLCARS.end()) return;
  TotalCarsChased += 1;
  ModeFlow::Design(":Chased" + std::to_string(TotalCarsChased));
  if (car->CarIndicator) car->CarIndicator->SetActive(false);

  // Taken out after the walk over the list, so no entry is skipped.
  std::vector<engine::Ref<CarProperties>> wrecked;
  for (const auto& entry : ALLCARS)
    if (entry && entry->HealthAmount <= 0) wrecked.push_back(entry);
  EventManager* hub = EventManager::instance.Get();
  // Walks the separate list of references, so erasing from ALLCARS does not disturb this loop.
  for (const auto& entry : wrecked) {
    if (VXT_CarControllerV3* controller = entry->Controller()) controller->KillEngine();
    if (auto* icon = entry->gameObject().GetComponentInChildren<engine::MapIcon>(true))
      icon->Hide();
    ALLCARS.erase(std::remove(ALLCARS.begin(), ALLCARS.end(), entry), ALLCARS.end());
    if (hub) hub->OnOpponentWreckChange.Invoke();
  }
  // The flag lets the completion be scheduled once, even if further wrecks arrive during the
  // delay.
  if (!completion_scheduled_ && TotalCarsChased >= CarsToChase()) {
    completion_scheduled_ = true;
    Invoke("OnDelayLevelComplete", kCompleteDelay);
  }
  if (GamePlayManager* level = ModeFlow::Level())
    if (VXT_Camera* chase = level->ChaseCamera()) chase->cameraMode = CameraMode::TOP;
}

void ChaseManager::OnDelayLevelComplete() {
  ModeFlow::EndLevel(LevelState::Completed);
}

// At least one wreck is required, and fewer than three cars may be left. Of 5 cars, 3 wrecked
// leaves 2 and completes; 2 wrecked leaves 3 and fails. With 2 cars and no wreck it fails as well.
LevelState ChaseManager::TimeUpResult(int total, int wrecked) {
  if (wrecked <= 0) return LevelState::Failed;
  return total - wrecked < 3 ? LevelState::Completed : LevelState::Failed;
}

// None left earns place 1, one left place 2, and two or more place 3; a negative number also
// counts as none left.
int ChaseManager::PlaceForRemaining(int remaining) {
  if (remaining <= 0) return 1;
  if (remaining == 1) return 2;
  return 3;
}

void ChaseManager::OnTimerComplete() {
  // Decided in every tutorial state: an undecided chase would otherwise run on without a clock.
  ModeFlow::EndLevel(TimeUpResult(TotalAiCarsCount, TotalCarsChased));
}

void ChaseManager::LapCompleted() {
  GamePlayManager* level = ModeFlow::Level();
  if (!level || !level->_LevelModel || level->_LevelModel->TimerData._TimeType == TimeType::None)
    return;
  // A timer of another type gives null here, and the lap then pays no coins.
  auto* timer = dynamic_cast<TimeTrailManager*>(level->_TimeTrailManager.Get());
  if (!timer) return;
  const int place = TimeTrailManager::PlaceForTimeLeft(
      timer->Timer, static_cast<float>(level->_LevelModel->TimerData.TimeDuration));
  ModeFlow::PayCoins(place);
}

void ChaseManager::OnLevelComplete() {
  // A repeated completion event must not pay the prize twice.
  if (paid_) return;
  paid_ = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  const int remaining = TotalAiCarsCount - TotalCarsChased;
  engine::Log::Info("REMAINING CARS:" + std::to_string(remaining));
  const int place = PlaceForRemaining(remaining);
  // The second argument runs against the place: 3 for place 1, 2 for place 2 and 1 for place 3.
  ModeFlow::PayPlacePrize(place, 4 - place);
  GamePlayManager* level = ModeFlow::Level();
  ModeFlow::Design(":CompletePosition" +
                   std::to_string(level ? level->_OnGoingLevel.PrizePosition : place));
}

void ChaseManager::OnLevelFailed() {
  ModeFlow::Design(":LevelFailedChased" + std::to_string(TotalCarsChased));
  engine::Log::Info("LEVEL FAILED");
}
