// The running half of the level controller: game start, laps, pause, restart, quit, level end.

#include <fmt/format.h>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/effects/lights_manager.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/level_hud.h"
#include "level/level_tutorial.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vxt_camera.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/render/camera.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/traffic/road_traffic.h"
#include "presentation/camera_shake.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"
#include "services/screen_ads.h"

namespace {

using Status = engine::AnalyticsSdk::ProgressionStatus;

// The event is dropped when there is no GAManager, so callers send it without checking first.
void Design(const std::string& name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

}  // namespace

void GamePlayManager::OnGameStart() {
  // The openings can each end in a game start (a skip during the damping, a revive); the level
  // starts once per load.
  if (game_started_) {
    engine::Log::Info("GamePlayManager: the game has already started");
    return;
  }
  // Set before any start work and not cleared by Revive, so a later call in the same load, even
  // after a revive, ends at the check above.
  game_started_ = true;
  if (_VXTCanvas) _VXTCanvas->SetActive(true);
  if (_StartingPointModel && _StartingPointModel->CheerLeader)
    _StartingPointModel->CheerLeader->SetActive(false);
  VXT_SceneManager& registry = VXT_SceneManager::Instance();
  if (engine::GameObject* dashboard = HudObject("VXT_DashBoard"))
    registry.activePlayerCanvas = dashboard;
  registry.displayType = DisplayType::Full;
  registry.SetPlayerVehicle(_CarController.Get());
  // The timed part of the start runs as a coroutine; the rest of this method goes on without
  // waiting for its delays.
  OnDelayedGameStartOperation(0.f);
  if (tutorial_)
    if (LevelTutorial* lessons = LevelTutorial::Get()) lessons->OnGameStart();

  VXT_Camera* chase = ChaseCamera();
  if (chase) chase->gameObject().SetActive(true);
  // One listener, on the car.
  engine::Camera* main = chase ? chase->MainCamera() : nullptr;
  if (main)
    if (auto* listener = main->gameObject().GetComponent<engine::AudioListener>())
      listener->SetEnabled(false);
  if (_Car && !_Car->GetComponent<engine::AudioListener>())
    _Car->AddComponent<engine::AudioListener>();

  EconomyManager* profile = EconomyManager::instance.Get();
  const bool first_chase =
      _OnGoingLevel.mode == Mode::Chase && profile && profile->SelectedLevel() == 0;
  // On the first chase level the tutorial takes over. The canvas and chase camera switched on
  // above go off again, and the return comes before RUNNING is set and the engine started.
  // TurnoffChaseTutorial has to do those last steps. Without a ChaseTutorial object the normal
  // start below runs instead.
  if (first_chase && ChaseTutorial) {
    ChaseTutorial->SetActive(true);
    if (_VXTCanvas) _VXTCanvas->SetActive(false);
    if (chase) chase->gameObject().SetActive(false);
    return;
  }
  if (_OnGoingLevel.mode == Mode::Chase)
    if (engine::GameObject* prompt = HudObject("ChasePromptText")) prompt->SetActive(true);
  if (chase && chase->actualCamera) chase->actualCamera->SetEnabled(true);
  CurrentGameState = GameState::RUNNING;
  if (_CarController) _CarController->StartEngine();
}

// Finishes the start that OnGameStart broke off for the first chase level: canvas, camera, RUNNING
// state, prompt and engine. It also shows the "Start!" toast, which StartRoutine leaves out on
// that level.
void GamePlayManager::TurnoffChaseTutorial() {
  if (ChaseTutorial) ChaseTutorial->SetActive(false);
  if (_VXTCanvas) _VXTCanvas->SetActive(true);
  if (VXT_Camera* chase = ChaseCamera()) {
    chase->gameObject().SetActive(true);
    if (chase->actualCamera) chase->actualCamera->SetEnabled(true);
  }
  CurrentGameState = GameState::RUNNING;
  if (LevelHud* hud = LevelHud::Get())
    hud->ShowToast(ToastType::Good, "Start!", false, 1.5f, false, true);
  if (engine::GameObject* prompt = HudObject("ChasePromptText")) prompt->SetActive(true);
  if (_CarController) _CarController->StartEngine();
}

engine::Routine GamePlayManager::BoosterToastsRoutine() {
  // One toast per booster in force, each after the one before it has had its time.
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!data || !data->BoostersScriptableObjectData) co_return;
  // The titles are copied before the first wait, so the list is fixed from then on: a booster that
  // ends or starts while the toasts run changes nothing, and no reference into the booster data is
  // held across a suspension. With two active boosters the toasts come about 1.5 and 3 seconds
  // after the routine starts.
  std::vector<std::string> titles;
  for (const BoosterModel& b : data->BoostersScriptableObjectData->_BoosterData)
    if (b.IsActive) titles.push_back(b.BoosterTitle);
  for (const std::string& title : titles) {
    co_await engine::WaitSeconds(1.5f);
    if (LevelHud* hud = LevelHud::Get())
      hud->ShowToast(ToastType::Good, title, false, 1.5f, false, true);
    engine::Log::Info("BOOSTER TOAST:" + title);
  }
}

// The flag stays set until StartRoutine reaches its end, so a second call in that time does
// nothing. Two routines at once would count the level as played twice and schedule the traffic
// twice.
void GamePlayManager::OnDelayedGameStartOperation(float) {
  if (start_routine_running_) return;
  start_routine_running_ = true;
  StartCoroutine(StartRoutine());
}

// The waits add up to a timeline: collision effects on at 0.3 s, traffic spawn points cleared at
// 0.4 s, boundaries on at 1.5 s, camera shake and the played count at 1.7 s, end at 1.95 s.
// Changing one wait shifts every step after it. Pointers are looked up or checked again after each
// wait because the objects may have gone in the meantime.
engine::Routine GamePlayManager::StartRoutine() {
  EconomyManager* profile = EconomyManager::instance.Get();
  const bool first_chase =
      _OnGoingLevel.mode == Mode::Chase && profile && profile->SelectedLevel() == 0;
  if (!first_chase)
    if (LevelHud* hud = LevelHud::Get()) {
      hud->ShowToast(ToastType::Good, "Start!", false, 1.5f, false, true);
      StartCoroutine(BoosterToastsRoutine());
    }
  if (_WayPointsLineRenderer) _WayPointsLineRenderer->SetActive(true);
  if (SoundManager* sound = SoundManager::Instance.Get()) {
    sound->OnGameStart();
    // The engine's volume cut scales with the sound volume: a base of 40 at volume 0.5 gives 20.
    sound->EngineVolumePercentageDecrease = sound->InitlPercentageDecrease * sound->SoundVolume;
    sound->PlaySound(SoundNames::OnGameStart, SoundType::UISource, 1, false);
  }
  // Called by name, so the string must match an entry in the class's INVOKABLE list. The 3 seconds
  // run on their own, ending after this routine's last step.
  Invoke("DelayedTrafficStart", 3.f);
  co_await engine::WaitSeconds(0.3f);
  if (_CarController) {
    _CarController->useCollisionParticles = true;
    _CarController->useCollisionAudio = true;
  }
  co_await engine::WaitSeconds(0.1f);
  if (AITraffic) AITraffic->ClearUsedSpawnWaypoints();
  co_await engine::WaitSeconds(0.1f);
  co_await engine::WaitSeconds(1.f);
  if (EnvironmentBoundaries) EnvironmentBoundaries->SetActive(true);
  co_await engine::WaitSeconds(0.2f);
  if (VXT_Camera* chase = ChaseCamera())
    if (engine::Camera* main = chase->MainCamera())
      if (auto* shake = main->gameObject().GetComponent<CameraShake>()) shake->SetEnabled(true);
  // The level counts as played only once the sequence gets this far. OnLevelComplete and
  // OnLevelFailed read the count without raising it, so their events carry the same number as the
  // ones sent here.
  if (EconomyManager* profile = EconomyManager::instance.Get()) {
    const int played = profile->CountLevelPlayed();
    Design("GamePlay:LevelsPlayed:" + std::to_string(played));
    if (GAManager* ga = GAManager::Instance())
      ga->NewProgressionEvent(1, "GamePlay", "LevelsPlayed", std::to_string(played));
  }
  co_await engine::WaitSeconds(0.25f);
  start_routine_running_ = false;
}

// SelectedLevel is zero-based, and a missing profile counts as level 0. With TrafficStartingLevel
// at 3, index 2 has no traffic and index 3 does; TimeTrail has it at every level.
bool GamePlayManager::TrafficRuns(Mode mode) {
  EconomyManager* profile = EconomyManager::instance.Get();
  const int level = profile ? profile->SelectedLevel() : 0;
  return level >= ScriptableobjectManager::Keys().TrafficStartingLevel || mode == Mode::TimeTrail;
}

void GamePlayManager::DelayedTrafficStart() {
  if (tutorial_ || !AITraffic) return;
  if (TrafficRuns(_OnGoingLevel.mode)) AITraffic->gameObject().SetActive(true);
}

// Pausing leaves CurrentGameState at RUNNING, so this condition does not stop the timer during a
// pause; that rests on the time scale of 0.
void GamePlayManager::Update() {
  if (CurrentGameState == GameState::RUNNING) GamePlayTimer += engine::Time::deltaTime();
}

// IgnoreLapcomplete silences only the toast; the traffic clean-up and the lap event still happen.
void GamePlayManager::OnLapComplete() {
  if (!IgnoreLapcomplete)
    if (LevelHud* hud = LevelHud::Get())
      hud->ShowToast(ToastType::Good, "LAP COMPLETED", false, 3.f, true, true);
  if (AITraffic) AITraffic->ClearUsedSpawnWaypoints();
  if (tutorial_ || !_LevelModel) return;
  // The event names the lap after the current one: at lap 1 of 3 it reports Lap2, and at lap 3 of
  // 3 nothing is sent. Infinite levels have no last lap, so they report every time.
  if (_OnGoingLevel.CurrentLapNumber < _OnGoingLevel.TotalLaps ||
      _LevelModel->LapData._LapType == LapType::Infinite)
    Design(fmt::format("GamePlay:Mode_{}:Level{}:Lap{}", ModeName(), LevelNumber(),
                       _OnGoingLevel.CurrentLapNumber + 1));
}

// The level keeps running for 0.2 s before the freeze. Anything that leaves the pause must cancel
// this pending call, as resume, restart and quit do.
void GamePlayManager::OnGamePause() {
  Invoke("DelayedTimeScaleChange", 0.2f);
}

void GamePlayManager::DelayedTimeScaleChange() {
  engine::Time::SetTimeScale(0.f);
}

void GamePlayManager::OnGameResume() {
  // A resume inside the pause's short delay would otherwise be undone by the late freeze.
  CancelInvoke("DelayedTimeScaleChange");
  Design("GamePlay:Settings:Resume:Clicked");
  engine::Time::SetTimeScale(1.f);
  ScreenAds::Interstitial("MenuIADs", nullptr);
}

void GamePlayManager::OnGameRestart() {
  CancelInvoke("DelayedTimeScaleChange");
  // The mark is kept in the shared keys rather than on this object, which the scene reload
  // replaces.
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  // Without an ad to show the closing callback runs at once; the reload waits for the ad.
  ScreenAds::Interstitial("RestartBtnOperation", [] {
    // The callback captures nothing and looks the level up again, since the level may be gone by
    // the time the ad closes.
    if (GamePlayManager* level = GamePlayManager::Instance.Get()) level->RestartLevel();
  });
}

void GamePlayManager::RestartLevel() {
  Design("GamePlay:Restart:Clicked");
  // The time scale is global and would outlive the scene: without this, a restart from the pause
  // would load a frozen level.
  engine::Time::SetTimeScale(1.f);
  if (engine::SceneManager* scenes = engine::SceneManager::Instance())
    scenes->LoadScene(scenes->ActiveSceneName());
}

void GamePlayManager::OnGameQuit() {
  CancelInvoke("DelayedTimeScaleChange");
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->OnGameEnd();
  Design("GamePlay:Quit");
  engine::Time::SetTimeScale(1.f);
  ScreenAds::Interstitial("OnGameQuit", [] {
    if (GamePlayManager* level = GamePlayManager::Instance.Get()) level->OnAdCallback1();
  });
}

void GamePlayManager::OnAdCallback1() {
  if (engine::SceneManager* scenes = engine::SceneManager::Instance())
    scenes->LoadScene("MainMenu");
}

// Shares decided_ with OnLevelFailed, so a failure after a completion is ignored too, and the
// other way round. Only Revive opens the level to a new outcome.
void GamePlayManager::OnLevelComplete() {
  // The first outcome of a level stands.
  if (decided_) return;
  decided_ = true;
  engine::Haptics::Medium();
  EconomyManager* profile = EconomyManager::instance.Get();
  if (profile) {
    const TutorialState state = profile->TutorialState();
    if (state == TutorialState::GamePlayTutorial || state == TutorialState::RaceLevel1 ||
        state == TutorialState::RaceLevel2 || state == TutorialState::TimeTrailLevel1) {
      // The next step is the enum value plus one, so each of the four states listed above must be
      // followed directly by its successor in TutorialState. Reordering that enum changes the
      // tutorial's course.
      const auto next = static_cast<TutorialState>(static_cast<int>(state) + 1);
      profile->SetTutorialState(next);
      if (next == TutorialState::Completed)
        profile->SetSelectedMode(static_cast<int>(Mode::Racing));
    }
  }
  const std::string level = "Level" + std::to_string(LevelNumber());
  engine::AnalyticsSdk::Current().NewProgressionEvent(
      Status::Complete, tutorial_ ? std::string("Tutorial") : "Mode" + ModeName(), level,
      "Environment" + EnvironmentName());
  CurrentGameState = GameState::COMPLETED;
  const int played = profile ? profile->LevelsPlayed() : 0;
  if (GAManager* ga = GAManager::Instance())
    ga->NewProgressionEvent(2, "GamePlay", "LevelsPlayed", std::to_string(played));
  if (!tutorial_) Design(fmt::format("GamePlay:Mode_{}:{}:Success", ModeName(), level));
  if (profile) profile->CountLevelWon();
}

void GamePlayManager::OnLevelFailed() {
  if (decided_) return;
  decided_ = true;
  engine::Log::Info("In Tutorial Else");
  engine::Haptics::Medium();
  const std::string level = "Level" + std::to_string(LevelNumber());
  engine::AnalyticsSdk::Current().NewProgressionEvent(Status::Fail, "Mode" + ModeName(), level,
                                                      "Environment" + EnvironmentName());
  CurrentGameState = GameState::FAILED;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::LevelFailure, SoundType::Effect, 1, false);
  if (LightsManager* lights = LightsManager::instance.Get()) lights->OnBrakeLitStop();
  EconomyManager* profile = EconomyManager::instance.Get();
  const int played = profile ? profile->LevelsPlayed() : 0;
  if (GAManager* ga = GAManager::Instance())
    ga->NewProgressionEvent(3, "GamePlay", "LevelsPlayed", std::to_string(played));
  // This checks the profile's stored tutorial step, not tutorial_ as OnLevelComplete does. Without
  // a profile the event is still sent.
  if (!profile || profile->TutorialState() != TutorialState::GamePlayTutorial)
    Design(fmt::format("GamePlay:Mode_{}:{}:Fail", ModeName(), level));
}

void GamePlayManager::OnWrongPathStart() {
  _AlarmState = AlarmState::WrongPathAlarm;
}
void GamePlayManager::OnWrongPathEnd() {
  _AlarmState = AlarmState::NoAlarm;
}

void GamePlayManager::IncrementCoin(int n) {
  _OnGoingLevel.CoinsCollected = engine::SaturatingAdd(_OnGoingLevel.CoinsCollected, n);
  if (EconomyManager* profile = EconomyManager::instance.Get())
    profile->AddCoins(engine::SaturatingToInt(30.0 * n));
  if (LevelHud* hud = LevelHud::Get()) hud->UpdateContainerTxt();
}

void GamePlayManager::LevelFailCallBack() {
  engine::Log::Info("Level Fail");
}

// OnGameStart does nothing after the first start, so this method restores the running state, the
// car and the dashboard itself.
void GamePlayManager::Revive() {
  CurrentGameState = GameState::RUNNING;
  _OnGoingLevel.CurrentLevelState = LevelState::Ongoing;
  _OnGoingLevel.RetryCounts = -1;
  // The revived level can be decided again.
  decided_ = false;
  if (_Car) _Car->SetActive(true);
  SetDashboardDisplay(true);
  // A car that fell off an arena or air-borne course is still falling: put it back. (An arena
  // car wrecked by its health stays where it is; the screen gives its health back.)
  const Mode m = _OnGoingLevel.mode;
  CarProperties* props = CarProperties::_CarProperties.Get();
  // Health is read here, so the screen must restore it after this call; otherwise a wrecked car
  // would pass for a fallen one and be moved. An arena car at 0 stays put, one at 40 is reset, and
  // an air-borne car is reset whatever its health.
  const bool wrecked = m == Mode::Arena && props && props->HealthAmount <= 0;
  if ((m == Mode::Arena || m == Mode::AirBorne) && !wrecked && _CarController) {
    _CarController->ResetTheCar(false);
    _CarController->canControl = true;
    _CarController->StartEngine();
  }
}
