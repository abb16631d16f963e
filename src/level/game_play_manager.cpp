/*
 * Builds a level and opens it. Start reads the selected mode and environment, then runs
 * Initialize, InitCar, InitMode, SpawnOpponents and OpenLevel in that order, since later steps use
 * what earlier ones stored: the level record, the layout, the car and the level's running state. A
 * failed build goes through LeaveForMainMenu, whose `setup_failed_` flag stops Start. While
 * enabled, the object also answers events of the EventManager hub. In the tutorial the mode and
 * environment may be null, so code shared with it tests both before use.
 */
#include "level/game_play_manager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "level/car_customization.h"
#include "level/car_properties.h"
#include "level/i_mode_interface.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/level_hud.h"
#include "level/opponent_driver.h"
#include "level/opponent_spawner.h"
#include "level/race_mode_setup.h"
#include "level/race_progress.h"
#include "level/stunt_models.h"
#include "level/timer_mode_setup.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/minimap/minimap.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/traffic/road_traffic.h"
#include "platform/ui/text.h"
#include "presentation/intro_level_overview_cutscene_manager.h"
#include "services/ads_manager.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(GamePlayManager)

namespace {

using Status = engine::AnalyticsSdk::ProgressionStatus;

// Without a GAManager the event is dropped silently.
void Design(const std::string& name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

// A component of a higher layer (a mode's), created by its registered type name as a scene file
// creates it; nullptr (logged) when the type is not built in.
engine::Component* AddByName(engine::GameObject& object, const char* type) {
  const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::Find(type);
  if (!entry || !entry->create) {
    engine::Log::Errorf("GamePlayManager: no component type '{}'", type);
    return nullptr;
  }
  return object.AttachComponent(entry->create());
}

}  // namespace

void GamePlayManager::Awake() {
  // When the claim fails, this object is given up before it registers links, so those of the
  // manager that holds the slot are not replaced.
  if (!Instance.Claim(this)) {
    engine::World::Current()->Destroy(gameObject());
    return;
  }
  CheckpointLevel::Register(*this, this);
  VXT_GameLink::SetLevel(*this, &vehicle_link_);
  engine::WorldLink<LevelScreens>::Set(*this, &screens_link_);
  engine::WorldLink<SlowMotionLink>::Set(*this, &slow_motion_link_);
}

void GamePlayManager::OnDestroy() {
  Instance.Release(this);
  CheckpointLevel::Unregister(this);
  engine::WorldLink<LevelScreens>::Clear(*this);
  engine::WorldLink<SlowMotionLink>::Clear(*this);
}

// Builds the state of a fresh level from its record; the tutorial flag wins over the selected
// mode. A level with 3 entries in AICARS and TotalLaps 2, selected as Racing, gives AICars 3 and
// lap 1 of 2, Ongoing.
LevelAttributes GamePlayManager::MakeLevelAttributes(const LevelModel& level, Mode selected,
                                                     bool tutorial) {
  LevelAttributes a;
  a.mode = tutorial ? Mode::Tutorial : selected;
  a.CurrentLapNumber = 1;
  a.AICars = static_cast<int>(level.AIData.AICARS.size());
  a.CurrentLevelState = LevelState::Ongoing;
  a.TotalLaps = level.LapData.TotalLaps;
  a.Prize = level.Prize;
  return a;
}

// Before BuildLevel has set the level record the answer is Finite, not an error.
LapType GamePlayManager::CheckpointLapType() const {
  return _LevelModel ? _LevelModel->LapData._LapType : LapType::Finite;
}

// Null until both the layout and the waypoints are in place; BuildLevel sets them at different
// steps, so callers must test the result.
WayPointCheckPoint* GamePlayManager::PlayerStartCheckPoint() const {
  if (!_WayPointsManager || !_StartingPointModel) return nullptr;
  return _WayPointsManager->PlayerCheckPoint(_StartingPointModel->PlayerStartingIndexOfWayPoint);
}

glm::vec3 GamePlayManager::PlayerStartPosition() const {
  return _Car ? _Car->transform().Position() : glm::vec3(0.f);
}

// Changes the state and nothing more: no completion event is raised from here.
void GamePlayManager::CompleteTutorialLevel() {
  _OnGoingLevel.CurrentLevelState = LevelState::Completed;
}

void GamePlayManager::OnEnable() {
  Subscribe(true);
}
void GamePlayManager::OnDisable() {
  Subscribe(false);
}

// One list serves both enabling and disabling, so a handler bound here is also unbound. The hub
// has to exist when this object is enabled; without one, nothing is bound.
void GamePlayManager::Subscribe(bool on) {
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  hub->OnGameStart.Bind(on, this, &GamePlayManager::OnGameStart);
  hub->OnLevelComplete.Bind(on, this, &GamePlayManager::OnLevelComplete);
  hub->OnLevelFail.Bind(on, this, &GamePlayManager::OnLevelFailed);
  hub->OnControlsChangeEvent.Bind(on, this, &GamePlayManager::SetControls);
  hub->OnGamePaused.Bind(on, this, &GamePlayManager::OnGamePause);
  hub->OnGameResumeEvent.Bind(on, this, &GamePlayManager::OnGameResume);
  hub->OnGameRestartEvent.Bind(on, this, &GamePlayManager::OnGameRestart);
  hub->OnGameQuitEvent.Bind(on, this, &GamePlayManager::OnGameQuit);
  hub->OnSenstivityChangeEvent.Bind(on, this, &GamePlayManager::SetSenstivity);
  hub->OnWrongPathWarningStart.Bind(on, this, &GamePlayManager::OnWrongPathStart);
  hub->OnWrongPathWarningEnd.Bind(on, this, &GamePlayManager::OnWrongPathEnd);
  hub->OnPlayerLapComplete.Bind(on, this, &GamePlayManager::OnLapComplete);
  hub->OnStartCutScenePlay.Bind(on, this, &GamePlayManager::OnStartCutScenePlay);
}

bool GamePlayManager::InTutorial() const {
  return tutorial_;
}

std::string GamePlayManager::ModeName() const {
  return UtilityClass::GetEnumName(_OnGoingLevel.mode);
}

// The analytics name what is played: a stored selection out of range plays the first entry, and
// so is reported as it (the stored value itself stays as it was).
std::string GamePlayManager::EnvironmentName() const {
  return UtilityClass::GetEnumName(static_cast<EnvironmentType>(played_environment_));
}

// Stored levels count from 0 and reported ones from 1: index 0 is reported as 1.
int GamePlayManager::LevelNumber() const {
  return played_level_ + 1;
}

// Starts from the stored indices, then replaces them with the positions of the entries really in
// use. With a stored level 12 in a mode of 10 levels, where the first entry is played instead,
// `played_level_` becomes 0.
void GamePlayManager::NotePlayedSelection(const ScriptableobjectManager& data) {
  EconomyManager* profile = EconomyManager::instance.Get();
  played_mode_ = profile ? profile->SelectedMode() : 0;
  played_level_ = profile ? profile->SelectedLevel() : 0;
  played_environment_ = profile ? profile->SelectedEnvironment() : 0;
  if (data.ModesScriptableObjectData && mode_) {
    // The index is the distance from the start of the vector. This holds only while `mode_` points
    // into this very vector, and the level and environment below into theirs; a pointer to a copy
    // would give a meaningless number.
    played_mode_ = static_cast<int>(mode_ - data.ModesScriptableObjectData->_ModesData.data());
    if (const LevelModel* level = data.CurrentLevel())
      played_level_ = static_cast<int>(level - mode_->LevelsData.data());
  }
  if (data.EnvironmentScriptableObjectData && environment_)
    played_environment_ = static_cast<int>(
        environment_ - data.EnvironmentScriptableObjectData->_EnvironmentsData.data());
}

// A level is built from its own environment's layouts. A stored environment that disagrees with
// the level (the level index fell back to entry 0, or an older selection outlived a level change)
// would look for the level's layout among another environment's, where it may not exist at all.
bool GamePlayManager::PlayInLevelEnvironment(const ScriptableobjectManager& data,
                                             EconomyManager& profile) {
  const LevelModel* level = data.CurrentLevel();
  // Without a level the lookup is made with -1; a null answer leaves the stored environment in
  // use.
  const int own = level ? static_cast<int>(level->Environment) : -1;
  const EnvironmentModel* own_environment = data.GetEnvironment(own);
  if (!own_environment || own_environment == environment_) return true;
  // Only a game with the level's own scene can move there (a test world has no build list).
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  // A negative build index means the scene cannot be loaded, so the level is played in the current
  // one.
  if (!scenes || scenes->BuildIndexOf(own_environment->SceneName) < 0) return true;
  engine::Log::Warningf(
      "GamePlayManager: the level belongs to environment {} ({}), not the stored {}; it is "
      "played there",
      own, own_environment->SceneName, profile.SelectedEnvironment());
  // Stored before the scene is loaded, so that the Start run there finds level and environment in
  // agreement and does not ask for another load.
  profile.SetSelectedEnvironment(own);
  environment_ = own_environment;
  if (scenes->ActiveSceneName() == own_environment->SceneName) return true;
  scenes->LoadScene(own_environment->SceneName);
  // False means a scene load has been requested and nothing more may be built here; true means
  // setup goes on in this scene.
  return false;
}

// An assigned camera wins. The result of the search is not kept, so a call without an assigned
// camera searches the world again.
VXT_Camera* GamePlayManager::ChaseCamera() const {
  if (VXT_Camera* set = PlayerCamera.Get()) return set;
  engine::World* world = engine::World::Current();
  return world ? world->FindObjectOfType<VXT_Camera>(true) : nullptr;
}

RaceProgress* GamePlayManager::PlayerRaceProgress() const {
  engine::Component* c = _positionModel.Get();
  if (!c) return nullptr;
  // The cast is made once per component and its result kept, null included, until `_positionModel`
  // refers to a component with another id. The empty reference was handled above, so an old
  // `progress_` is not handed out for it.
  if (c->InstanceId() != progress_of_) {
    progress_of_ = c->InstanceId();
    progress_ = dynamic_cast<RaceProgress*>(c);
  }
  return progress_;
}

void GamePlayManager::Start() {
  // Keeps a manager whose claim failed in Awake from building a second level.
  if (Instance.Peek() != this) return;
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!data || !profile) {
    LeaveForMainMenu("the level has no data store or profile");
    return;
  }
  tutorial_ = profile->IsGamePlayTutorial();
  // Falls of an earlier level do not hold back this one's.
  GroundResetTimer = 0.f;
  mode_ = data->CurrentMode();
  environment_ = data->CurrentEnvironment();
  // The tutorial and a layout override name their own layout, so the environment does not have to
  // match for them. On a false result another scene is loading, and building on would fill the one
  // about to go.
  if (!tutorial_ && layoutOverride.empty() && !PlayInLevelEnvironment(*data, *profile)) return;
  // Has to follow the environment check, which may replace `environment_`, and precede InitCar,
  // which reads `played_mode_` to decide on preloading traffic.
  NotePlayedSelection(*data);

  Initialize();
  InitCar();
  // InitMode dereferences the level record and the layout without a test, so a failed build must
  // not get that far.
  if (setup_failed_) return;
  if (Customization) Customization->InitCarCustomization();
  // InitMode fills `_OnGoingLevel`, whose mode and lap number the analytics report next. OpenLevel
  // comes last because after a restart it starts the game at once, and by then mode and opponents
  // must be there.
  InitMode();
  FireGaEvents();
  SpawnOpponents();
  OpenLevel();

  if (MiniMap) MiniMap->target = _Car.Get();
  CameraAdjustments();
  if (MiniMap) {
    if (MiniMap->mapCamera)
      if (auto* cam = MiniMap->mapCamera->GetComponent<engine::Camera>())
        cam->orthographicSize = ScriptableobjectManager::Keys().MinimapCameraFOV;
  }
  if (AdsManager* ads = AdsManager::Instance.Get()) {
    engine::Log::Info("LOAD BANNER");
    ads->RequestBannerAd(engine::BannerPosition::Top);
    ads->LoadInterstitialAd(6.f);
  }
}

void GamePlayManager::SpawnOpponents() {
  // The scene's spawner, else one of our own when the level has opponents to race.
  OpponentSpawner* spawner = gameObject().world().FindObjectOfType<OpponentSpawner>(true);
  // AddByName returns null for a type that is not built in, and the cast keeps it null; the level
  // then runs without opponents.
  if (!spawner && _LevelModel && !_LevelModel->AIData.AICARS.empty())
    spawner = dynamic_cast<OpponentSpawner*>(AddByName(gameObject(), "AIManager"));
  // Cast across from the spawner interface to the component type that the reference holds.
  _AIManager = dynamic_cast<engine::Component*>(spawner);
  if (spawner) spawner->Initialize();
}

void GamePlayManager::Initialize() {
  Customization = gameObject().GetComponent<CarCustomization>();
  if (!Customization) {
    // The level's cars are painted by this object's paint applier.
    engine::Log::Warning("GamePlayManager: no CarCustomization on the level object; one is added");
    Customization = gameObject().AddComponent<CarCustomization>();
  }
  // Applied before the car is built, so the stored controls are already in the shared settings
  // when it is created; later changes arrive through the hub's events.
  if (EconomyManager* profile = EconomyManager::instance.Get()) {
    SetControls(profile->SelectedControls());
    SetSenstivity(profile->ControlsSensitivity());
  }
}

// The results are values of MobileController, cast back in SetControls, so the numbers must stay
// in step with that enum. A value outside the four cases gives -1, on which SetControls keeps the
// current controller type.
int GamePlayManager::MobileControllerFor(Controls controls) {
  switch (controls) {
    case Controls::TILETOSTEER:
      return 4;  // GyroAndAutoThrottle
    case Controls::TILTANDICONS:
      return 1;  // Gyro
    case Controls::ONSCREENCONTROLS:
      return 2;  // SteeringWheel
    case Controls::TAPTOSTEER:
      return 0;  // TouchScreen
  }
  return -1;
}

// The prefix and the enum name are joined without a separator, so the prefix must bring its own.
// With prefix "City/" and a level index named "Level7" the result is "City/Level7", or
// "City/Level1" when there is no such template. The fallback itself is not tested here; BuildLevel
// does that before it instantiates.
std::string GamePlayManager::LayoutPathFor(const ModeModel& mode, const LevelModel& level,
                                           const EnvironmentModel& environment) {
  const std::string& prefix = environment.EnvironmentStartingPointPath;
  if (mode.IsLevelNumberBased) {
    const std::string path = prefix + UtilityClass::GetEnumName(level.LevelIndex);
    return engine::TemplateExists(path) ? path : prefix + "Level1";
  }
  // Without level numbers the layout depends on the lap length alone, so levels of equal length in
  // one environment share a layout.
  const std::string path = prefix + UtilityClass::GetEnumName(level.LapLength);
  return engine::TemplateExists(path) ? path : prefix + "Full";
}

void GamePlayManager::SetControls(Controls controls) {
  VXT_Settings& settings = VXT_Settings::Instance();
  settings.mobileControllerEnabled = true;
  const int type = MobileControllerFor(controls);
  if (type >= 0) settings.mobileController = static_cast<MobileController>(type);
}

void GamePlayManager::SetSenstivity(float value) {
  VXT_Settings::Instance().gyroSensitivity = value;
}

void GamePlayManager::LeaveForMainMenu(const std::string& error) {
  // Set before anything else, as it is what stops Start after InitCar. Without a scene manager the
  // flag, the log and the messages are all that happens.
  setup_failed_ = true;
  engine::Log::Error("Error in Init Car:" + error);
  if (GAManager* ga = GAManager::Instance()) ga->NewErrorEvent("Init Car: " + error);
  // Left in the shared keys rather than in this object, so that it can still be read after the
  // scene change.
  ScriptableobjectManager::Keys().LevelLoadFailure =
      "That level could not be loaded; nothing was lost.";
  // Running on a half-built level would fail later in stranger ways: go back to the menu.
  if (engine::SceneManager* scenes = engine::SceneManager::Instance()) {
    // Reset before the menu loads, so that a slowed or stopped clock is not carried into it.
    engine::Time::SetTimeScale(1.f);
    scenes->LoadScene("MainMenu");
  }
}

// Brings both kinds of failure together: a false return with its text, and an exception, whose
// text is taken from what(). Either way LeaveForMainMenu is called once and Start has a single
// flag to check.
void GamePlayManager::InitCar() {
  std::string error;
  bool ok = false;
  try {
    ok = BuildLevel(&error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!ok) LeaveForMainMenu(error);
}

// Works from the level record to the layout, controls, car, waypoints, traffic and camera. `error`
// must not be null, since failures are written through it. Objects made before a failure are not
// destroyed here; InitCar answers a false result by leaving for the menu.
bool GamePlayManager::BuildLevel(std::string* error) {
  // Start has already made sure that the data store and the profile exist; both are dereferenced
  // here without a test.
  ScriptableobjectManager& data = *ScriptableobjectManager::instance.Get();
  EconomyManager& profile = *EconomyManager::instance.Get();
  const CarScriptableObject& cars = *data.CarsScriptableObjectData;
  const EnvironmentScriptableObject& envs = *data.EnvironmentScriptableObjectData;
  engine::World& world = gameObject().world();

  // 1. Level record, layout and controls canvas.
  engine::GameObject* layout = nullptr;
  std::string layout_path;
  std::string canvas_path;
  // The tutorial takes its level, layout and controls from fixed entries and needs no mode or
  // environment. Further down `mode_` and `environment_` can therefore be null.
  if (tutorial_) {
    _LevelModel = &data.LevelsScriptableObjectData->TutorialData;
    layout_path = envs.TutorialWayPointsData;
    canvas_path = cars.TutorialVXTThingsPrefabPath;
  } else {
    if (!mode_ || !environment_) {
      *error = "no mode or environment in the data";
      return false;
    }
    _LevelModel = data.CurrentLevel();
    if (!_LevelModel) {
      *error = "mode " + mode_->ModeName + " has no levels";
      return false;
    }
    engine::Log::Infof("SELECTED MODE:{}", profile.SelectedMode());
    if (mode_->IsLevelNumberBased)
      engine::Log::Info("PATH:" + environment_->EnvironmentStartingPointPath +
                        UtilityClass::GetEnumName(_LevelModel->LevelIndex));
    layout_path = LayoutPathFor(*mode_, *_LevelModel, *environment_);
    canvas_path = mode_->_CanvasType == CanvasType::Stunts ? cars.VXTThingsStuntsPrefabPath
                                                           : cars.VXTThingsPrefabPath;
  }
  // The override replaces the layout path alone; level record and controls stay those of the
  // selection.
  if (!layoutOverride.empty()) layout_path = layoutOverride;
  layout = engine::TemplateExists(layout_path) ? engine::Instantiate(layout_path) : nullptr;
  if (!layout) {
    *error = "no level layout at '" + layout_path + "'";
    return false;
  }
  // Missing controls are logged but do not fail the build, so `_VXTCanvas` can be null in a
  // running level and has to be tested before use.
  if (!canvas_path.empty() && engine::TemplateExists(canvas_path))
    _VXTCanvas = engine::Instantiate(canvas_path);
  else
    engine::Log::Errorf("GamePlayManager: no vehicle controls at '{}'", canvas_path);
  if (tutorial_ && _VXTCanvas) _VXTCanvas->SetActive(false);

  // 3. The layout component.
  _StartingPointModel = layout->GetComponent<StartingPointModel>();
  if (!_StartingPointModel) {
    *error = "the layout '" + layout_path + "' has no StartingPointModel";
    return false;
  }
  layout->SetActive(true);

  // 4-13. The car.
  if (!BuildCar(error)) return false;
  engine::GameObject* car = _Car.Get();

  // 14. Waypoints of the environment (the first environment's when its own is missing).
  std::string waypoints_path = environment_ ? environment_->WayPointsData : std::string();
  // An environment without a usable waypoint set borrows that of the first environment. The
  // tutorial can get here with no environment: its path starts out empty and takes the same way.
  if (waypoints_path.empty() || !engine::TemplateExists(waypoints_path))
    if (!envs._EnvironmentsData.empty())
      waypoints_path = envs._EnvironmentsData.front().WayPointsData;
  // The scene is searched only when nothing was instantiated. A template that is found but holds
  // no WayPointsManager ends in the error below.
  engine::GameObject* waypoints =
      engine::TemplateExists(waypoints_path) ? engine::Instantiate(waypoints_path) : nullptr;
  // The scene may hold the waypoint set itself (the tutorial's layout carries its own).
  _WayPointsManager = waypoints ? waypoints->GetComponentInChildren<WayPointsManager>(true)
                                : world.FindObjectOfType<WayPointsManager>(true);
  if (!_WayPointsManager) {
    *error = "no WayPointsManager at '" + waypoints_path + "' or in the scene";
    return false;
  }

  // 15-17. Show the car; health, wrong-way warning and traffic.
  car->SetActive(true);
  CarProperties* props = car->GetComponentInChildren<CarProperties>(true);
  if (props && !tutorial_ && profile.SelectedMode() == static_cast<int>(Mode::Arena))
    props->InitializeHealth(300, true);
  if (tutorial_) {
    if (props) props->IgnoreWrongDirectionWarning = true;
  } else if (AITraffic && environment_ && mode_) {
    AITraffic->player = car;
    AITraffic->minSpawnDistance = environment_->TrafficVehicleMinDistanceFromPlayer;
    AITraffic->vehicleCount = mode_->NumberOfTrafficVehicles;
    // Traffic is configured here but kept off until it is switched on; Preload below is called on
    // the inactive object.
    AITraffic->gameObject().SetActive(false);
    // Its first vehicles would otherwise read their files mid-race (InitMode plays this mode).
    if (TrafficRuns(static_cast<Mode>(played_mode_))) AITraffic->Preload();
  }

  // 18-20. Chase camera and tyres.
  FollowCar();
  if (VXT_Camera* camera = ChaseCamera()) {
    // A null mode, as in the tutorial, counts as not stunts. Stunt levels get a distance factor of
    // 1.7 instead of 1.0 and a height factor of 0.7 instead of 0.5 while the car is in the air.
    const bool stunts = mode_ && mode_->_CanvasType == CanvasType::Stunts;
    camera->InAirDistanceFactorAmount = stunts ? 1.7f : 1.0f;
    camera->InAirHeightFactorAmount = stunts ? 0.7f : 0.5f;
  }
  return true;
}

// Shared by BuildLevel and InitCarAgain. It needs `_StartingPointModel`, because PlaceCar reads
// the start pose from it, and it sets `_CarController` and `_Car`. The camera is left to
// FollowCar, which both callers run afterwards.
bool GamePlayManager::BuildCar(std::string* error) {
  ScriptableobjectManager& data = *ScriptableobjectManager::instance.Get();
  EconomyManager& profile = *EconomyManager::instance.Get();
  const CarScriptableObject& cars = *data.CarsScriptableObjectData;
  const GameKeys& keys = ScriptableobjectManager::Keys();
  const CarModel* car_model = data.GetCar(tutorial_ ? keys.TutorialCar : profile.SelectedCar());
  std::string car_path = car_model ? cars.CarPrefabPath + "/" + car_model->name : std::string();
  // Outside the tutorial a missing car gives way to the first in the list: if "gt" is selected but
  // has no template and the list begins with "mini", the path ends in "/mini". The tutorial has no
  // such substitute and fails below.
  if ((car_path.empty() || !engine::TemplateExists(car_path)) && !tutorial_ &&
      !cars.CarsData.empty())
    car_path = cars.CarPrefabPath + "/" + cars.CarsData.front().name;
  if (car_path.empty() || !engine::TemplateExists(car_path)) {
    *error = "no car template at '" + car_path + "'";
    return false;
  }
  // The vehicle refuses a car it cannot drive (and leaves nothing of it in the scene).
  _CarController =
      VXT_CarControllerV3::InstantiateCar(car_path, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  if (!_CarController) {
    *error = "the car '" + car_path + "' cannot be driven";
    return false;
  }
  engine::GameObject* car = &_CarController->gameObject();
  _Car = car;
  if (!car->GetComponentInChildren<CarProperties>(true)) {
    // The player car's game rules (cut-scenes, wrong way, pickups) live on this component.
    engine::Log::Warningf("GamePlayManager: the car '{}' has no CarProperties; one is added",
                          car_path);
    car->AddComponent<CarProperties>();
  }
  // 6-13. Tuning, pose and controller switches.
  if (mode_ && mode_->ApplyCarCustomProperties) {
    // Tuning that cannot be applied fails the whole build, so a mode that asks for it does not
    // start with an untuned car.
    if (!ApplyCustomCarProperties(error)) return false;
    _CarController->IgnoreCollision = true;
  }
  if (auto* obstacle = car->GetComponentInChildren<engine::NavMeshObstacle>(true))
    obstacle->SetEnabled(true);
  SetPlayerCarProperties();
  PlaceCar(*car);

  return true;
}

// Registers the chase camera with the vehicle registry, aims it at the current car and puts the
// wheel models on the tyre layer if the environment asks for it. Target and wheels belong to one
// particular car, so this has to run again after each rebuild. `_CarController` must be set, as
// its wheels are read without a test.
void GamePlayManager::FollowCar() {
  if (VXT_Camera* camera = ChaseCamera()) {
    VXT_SceneManager& registry = VXT_SceneManager::Instance();
    registry.activePlayerCamera = camera;
    if (engine::Camera* main = camera->MainCamera())
      registry.activeMainCamera = &main->gameObject();
    camera->SetTarget(_CarController.Get());
  }
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (data && environment_ && environment_->SetTyresLayer)
    for (const auto& wheel : _CarController->AllWheelColliders())
      if (wheel && wheel->wheelModel)
        wheel->wheelModel->SetLayer(data->EnvironmentScriptableObjectData->TyreLayer);
}

// Replaces the car in a level that is already built; layout, waypoints and mode components stay.
// The stores are tested first because BuildCar dereferences them. The old car is hidden and loses
// its player role before the new one exists, so that two cars do not hold the role together.
void GamePlayManager::InitCarAgain() {
  if (!_StartingPointModel || !ScriptableobjectManager::instance || !EconomyManager::instance) {
    engine::Log::Error("GamePlayManager: no level to rebuild the car in");
    return;
  }
  if (_Car) {
    _Car->SetActive(false);
    // The new car is the player's: the hidden one gives up the player car's role.
    if (auto* old = _Car->GetComponentInChildren<CarProperties>(true)) old->SetPlayer(false);
  }
  std::string error;
  if (!BuildCar(&error)) {
    engine::Log::Error("GamePlayManager: the car could not be rebuilt: " + error);
    return;
  }
  FollowCar();
}

// Puts the car at the layout's start and records that pose for resets. Both `_StartingPointModel`
// and `_CarController` must be set, as they are dereferenced directly.
void GamePlayManager::PlaceCar(engine::GameObject& car) {
  StartingPointModel& layout = *_StartingPointModel;
  engine::GameObject* start = layout.PlayerStartingPosition.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  const bool arena =
      !tutorial_ && profile && profile->SelectedMode() == static_cast<int>(Mode::Arena);
  // In the arena the first level (index 0) uses the ordinary start; later ones draw one of the
  // extra positions, if the layout has some.
  if (arena && profile->SelectedLevel() != 0 && !layout.AdditionalPlayerStartingPosition.empty()) {
    const int n = static_cast<int>(layout.AdditionalPlayerStartingPosition.size());
    // Used directly as an index, so the draw has to stay below `n`: with 3 extra positions it is
    // 0, 1 or 2. An empty entry leaves the ordinary start in force.
    const int pick = gameObject().world().random().Range(0, n);
    if (engine::GameObject* extra = layout.AdditionalPlayerStartingPosition[pick].Get())
      start = extra;
  }
  const glm::vec3 position = start ? start->transform().Position() : glm::vec3(0.f);
  const glm::quat rotation = start ? start->transform().Rotation() : glm::quat(1, 0, 0, 0);
  // Not fatal: the car then stands at the origin with the identity rotation.
  if (!start) engine::Log::Error("GamePlayManager: the layout has no PlayerStartingPosition");
  car.transform().SetPose(position, rotation);
  car.SetName("Player");
  VXT_CarControllerV3& controller = *_CarController;
  controller.KillEngine();
  controller.UseAutomaticClutch = false;
  // The car's autopilot starts from the layout's first checkpoint.
  if (auto* autopilot = car.GetComponentInChildren<OpponentDriver>(true))
    autopilot->SetCurrentWaypointIndex(layout.PlayerStartingIndexOfWayPoint);
  controller.IsCheckPointBasedCheckPoint = mode_ && mode_->IsCheckPointBasedReset;
  // The start pose is the first reset pose, so a reset that comes before another pose has been
  // recorded brings the car back here.
  controller.ResetPosition = position;
  controller.ResetRotation = rotation;
}

void GamePlayManager::InitMode() {
  EconomyManager* profile = EconomyManager::instance.Get();
  // Taken from the mode really played, not the stored one, so that the mode components match the
  // data the level was built from.
  const Mode selected = static_cast<Mode>(profile ? played_mode_ : 0);
  _OnGoingLevel = MakeLevelAttributes(*_LevelModel, selected, tutorial_);
  if (!tutorial_)
    if (engine::GameObject* lap = HudObject("LapTxt"))
      if (engine::Transform* parent = lap->transform().Parent())
        parent->gameObject().SetActive(true);
  CreateModeComponents();
  if (_OnGoingLevel.mode == Mode::Tutorial && _WayPointsManager)
    _WayPointsManager->MarkPlayerCheckpointEnd(_StartingPointModel->PlayerEndingIndexOfWayPoint);
}

// Adds the components of the level's mode on child objects and keeps them in `_TimeTrailManager`
// and `ModeInterface`. A type that is not built in leaves its reference null; the helpers below
// pass over null, so the level still opens, without that component's rules. Needs `_OnGoingLevel`
// filled in and the car and layout built.
void GamePlayManager::CreateModeComponents() {
  engine::World& world = gameObject().world();
  auto child = [&](const char* name) -> engine::GameObject& {
    return world.CreateObject(name, &transform());
  };
  // The mode components belong to the modes; they are added by their registered names, as a
  // scene file would, and set up through the level's interfaces.
  auto add = [](engine::GameObject& g, const char* type) { return AddByName(g, type); };
  auto initialize = [](engine::Component* c) {
    // The cast gives null both for a missing component and for one without the interface; neither
    // is initialized.
    if (auto* mode = dynamic_cast<IModeInterface*>(c)) mode->Initialize();
  };
  auto ignore_timer_rules = [](engine::Component* c, bool laps, bool level_fail, bool reset) {
    if (auto* timer = dynamic_cast<TimerModeSetup*>(c)) timer->IgnoreRules(laps, level_fail, reset);
  };
  CarProperties* props = _Car ? _Car->GetComponentInChildren<CarProperties>(true) : nullptr;
  auto race_progress = [&] {
    // Raised before the lookup below, so that a RaceProgress which a handler puts on the car is
    // found and marked as the player's.
    if (EventManager* hub = EventManager::instance.Get())
      if (hub->OnCarGeneration) hub->OnCarGeneration.Invoke(_Car.Get());
    RaceProgress* progress = _Car ? _Car->GetComponentInChildren<RaceProgress>(true) : nullptr;
    _positionModel = dynamic_cast<engine::Component*>(progress);
    if (progress) progress->MarkAsPlayer(_StartingPointModel->RacingStartWaypointIndex);
  };
  // Shared by chase, stunts, arena and airborne, where neither the driving direction nor a
  // completed lap is to count.
  auto no_laps = [&] {
    if (props) props->IgnoreWrongDirectionWarning = true;
    IgnoreLapcomplete = true;
  };
  switch (_OnGoingLevel.mode) {
    case Mode::TimeTrail: {
      _TimeTrailManager = add(child("TimeTrailManager"), "TimeTrailManager");
      initialize(_TimeTrailManager.Get());
      break;
    }
    case Mode::Racing: {
      ModeInterface = add(child("RaceManager"), "RaceManager");
      race_progress();
      break;
    }
    case Mode::Elimination: {
      // Race and timer components share one object here, whereas chase and stunts give each
      // component its own child.
      engine::GameObject& g = child("Race_EliminationManager");
      ModeInterface = add(g, "RaceManager");
      if (auto* race = dynamic_cast<RaceModeSetup*>(ModeInterface.Get())) race->AddElimiation();
      _TimeTrailManager = add(g, "TimeTrailManager");
      // The rules are switched off before Initialize, so the timer does not start under them. The
      // flags stand for laps, level failure and reset: elimination keeps the reset rule, while
      // chase ignores all three.
      ignore_timer_rules(_TimeTrailManager.Get(), true, true, false);
      initialize(_TimeTrailManager.Get());
      race_progress();
      break;
    }
    case Mode::Chase: {
      _TimeTrailManager = add(child("TimeTrailManager"), "TimeTrailManager");
      ModeInterface = add(child("ChaseManager"), "ChaseManager");
      ignore_timer_rules(_TimeTrailManager.Get(), true, true, true);
      initialize(_TimeTrailManager.Get());
      if (props && props->PoliceSirenObj) {
        props->PoliceSirenObj->SetActive(true);
        props->PoliceSirenObj->SetLayer(0);
      }
      no_laps();
      break;
    }
    case Mode::Stunts: {
      _TimeTrailManager = add(child("TimeTrailManager"), "TimeTrailManager");
      ModeInterface = add(child("StuntsManager"), "StuntsMode");
      initialize(_TimeTrailManager.Get());
      initialize(ModeInterface.Get());
      no_laps();
      break;
    }
    case Mode::Arena:
    case Mode::AirBorne: {
      if (_OnGoingLevel.mode == Mode::Arena)
        ModeInterface = add(child("ArenaManager"), "ArenaModeManager");
      else
        ModeInterface = add(child("AirBorneManager"), "AirBorneMode");
      initialize(ModeInterface.Get());
      no_laps();
      if (MiniMap) MiniMap->gameObject().SetActive(false);
      break;
    }
    // Modes without a case, the tutorial among them, run without a mode component.
    default:
      break;
  }
  // The HUD's counter label reads "Coins" in every mode with a mode component but the chase.
  const Mode m = _OnGoingLevel.mode;
  if (m != Mode::Chase && m != Mode::Endless && m != Mode::FreeRoam && m != Mode::Tutorial)
    if (engine::GameObject* label = HudObject("ContainerTxt"))
      if (auto* text = label->GetComponent<engine::Text>()) text->SetText("Coins");
}

// Must follow InitMode, because ModeName and the lap number come from `_OnGoingLevel`. For played
// level index 4 in a mode named "Racing" the last event reads "GamePlay:Mode_Racing:Level5:Lap1".
// The tutorial reports its progression event and leaves before the design events.
void GamePlayManager::FireGaEvents() {
  engine::AnalyticsSdk& sdk = engine::AnalyticsSdk::Current();
  const std::string level = "Level" + std::to_string(LevelNumber());
  const std::string env = "Environment" + EnvironmentName();
  if (tutorial_) {
    sdk.NewProgressionEvent(Status::Start, "Tutorial", level, env);
    return;
  }
  Design("GamePlay:GameMode:" + ModeName());
  sdk.NewProgressionEvent(Status::Start, "Mode" + ModeName(), level, env);
  Design(
      fmt::format("GamePlay:Mode_{}:{}:Lap{}", ModeName(), level, _OnGoingLevel.CurrentLapNumber));
}

// There are two ways in. After a restart the overview is skipped and the game runs at once.
// Otherwise just a cut-scene event is raised, the start cut-scene for the tutorial and the
// environment overview for other levels, and the state does not become RUNNING here.
void GamePlayManager::OpenLevel() {
  GameKeys& keys = ScriptableobjectManager::Keys();
  EventManager* hub = EventManager::instance.Get();
  if (keys.IsRestartButtonClicked) {
    if (_StartingPointModel && _StartingPointModel->LevelOverviewCutscene)
      _StartingPointModel->LevelOverviewCutscene->SetActive(false);
    // Used up at once: if it stayed set, the next level opened normally would skip its overview
    // too.
    keys.IsRestartButtonClicked = false;
    if (hub) hub->OnGameStart.Invoke();
    SetDashboardDisplay(true);
    ShowControlsArea();
    CurrentGameState = GameState::RUNNING;
    ShowStuntModels();
    TurnOnMiniMap();
    return;
  }
  if (!hub) return;
  if (tutorial_) {
    if (hub->OnStartCutScenePlay) hub->OnStartCutScenePlay.Invoke();
  } else if (hub->OnEnvironmentOverviewCutscenePlay) {
    hub->OnEnvironmentOverviewCutscenePlay.Invoke();
  }
}

void GamePlayManager::ShowControlsArea() {
  if (engine::GameObject* area = HudObject("safeArea_Controls")) area->SetActive(true);
}

void GamePlayManager::SetDashboardDisplay(bool full) {
  VXT_SceneManager::Instance().displayType = full ? DisplayType::Full : DisplayType::Off;
}

// Looks up a HUD object by its field name at the moment of the call. The result is null without a
// log when there is no HUD or the widget is missing, and null with an error for an unknown name,
// so callers have to test it.
engine::GameObject* GamePlayManager::HudObject(std::string_view field) {
  LevelHud* hud = LevelHud::Get();
  if (!hud) return nullptr;
  const LevelHudWidgets w = hud->Widgets();
  // Keeps a missing widget null, as calling gameObject() on it would dereference a null pointer.
  auto object_of = [](engine::Component* c) { return c ? &c->gameObject() : nullptr; };
  if (field == "LapTxt") return object_of(w.LapTxt);
  if (field == "ContainerTxt") return object_of(w.ContainerTxt);
  if (field == "safeArea_Controls") return w.safeArea_Controls;
  if (field == "VxtCameraObj") return w.VxtCameraObj;
  if (field == "VXT_DashBoard") return w.VXT_DashBoard;
  if (field == "ChasePromptText") return w.ChasePromptText;
  if (field == "NitroImage") return object_of(w.NitroImage);
  if (field == "NitroBarImage") return object_of(w.NitroBarImage);
  engine::Log::Errorf("GamePlayManager: the HUD has no widget '{}'", field);
  return nullptr;
}

// The two flags are independent: a level may start with the opponents moving, the player moving,
// both or neither. Each event is raised only if it has listeners.
void GamePlayManager::OnStartCutScenePlay() {
  EventManager* hub = EventManager::instance.Get();
  if (!hub || !_LevelModel) return;
  if (_LevelModel->StartLevelWithAICarinMotion && hub->OnAIMovingCarOnStartCutScene)
    hub->OnAIMovingCarOnStartCutScene.Invoke();
  if (_LevelModel->StartLevelWithPlayerCarinMotion && hub->OnPlayerMovingCarOnStartCutScene)
    hub->OnPlayerMovingCarOnStartCutScene.Invoke();
}

void GamePlayManager::ShowStuntModels() {
  if (StuntModels* stunts = gameObject().world().FindObjectOfType<StuntModels>(true))
    stunts->TurnOnStuntModels();
}

// Takes the same steps as the restart branch of OpenLevel, but without touching the restart flag.
// The two lists have to be kept alike, or a level would start differently depending on the way in.
void GamePlayManager::ForceGameStart() {
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
  SetDashboardDisplay(true);
  ShowControlsArea();
  CurrentGameState = GameState::RUNNING;
  if (_StartingPointModel && _StartingPointModel->LevelOverviewCutscene)
    _StartingPointModel->LevelOverviewCutscene->SetActive(false);
  ShowStuntModels();
  TurnOnMiniMap();
}

// The map component, its camera object, the camera on it and the canvas are switched on one by
// one, since each has its own enabled or active state. The tutorial is left without a map.
void GamePlayManager::TurnOnMiniMap() {
  if (tutorial_ || !MiniMap) return;
  MiniMap->SetEnabled(true);
  if (MiniMap->mapCamera) {
    MiniMap->mapCamera->SetActive(true);
    if (auto* cam = MiniMap->mapCamera->GetComponent<engine::Camera>()) cam->SetEnabled(true);
  }
  if (MiniMap->mapCanvas) MiniMap->mapCanvas->SetActive(true);
}
