#pragma once
// The one controller of a level in the gameplay scene. Its start builds the level (layout, player
// car, waypoints, the per-level record, the mode components, start analytics, opponents) and
// chooses how the level opens; its handlers run the level (game start, laps, pause, restart,
// quit, the manager's share of the level end).
//
// Peers this game does not always hold (the HUD, the screens, slow motion's wreck view) are
// reached through typed links registered in the World; the mode components are added by their
// registered names. A missing peer is skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/enumerations.h"
#include "data/scene_instance.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/layout/level_attributes.h"
#include "level/level_screens_link.h"
#include "level/level_slow_motion_link.h"
#include "level/level_vehicle_link.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/physic_material.h"
#include "presentation/time_manager.h"

namespace engine {
class Minimap;
class LineRenderer;
class RoadTraffic;
}  // namespace engine
class LevelModel;
class ScriptableobjectManager;
class EconomyManager;
class ModeModel;
class EnvironmentModel;
class StartingPointModel;
class WayPointsManager;
class VXT_Camera;
class TimeManager;
class VXT_CarControllerV3;
class RaceProgress;
class CarCustomization;

enum class AlarmState { NoAlarm = 0, WrongPathAlarm = 1 };

class GamePlayManager : public engine::Component, public CheckpointLevel {
  INVOKABLE(GamePlayManager, InitCarAgain, DelayedTrafficStart, DelayedTimeScaleChange,
            RestartLevel, OnAdCallback1, TurnoffChaseTutorial, ForceGameStart, ShowStuntModels,
            TurnOnMiniMap, OnGamePause, OnGameResume, OnGameRestart, OnGameQuit, OnLevelComplete,
            OnLevelFailed, LevelFailCallBack)

 public:
  static inline SceneInstance<GamePlayManager> Instance;
  // Cool-down between ground resets; shared by the level's reset rules.
  static inline float GroundResetTimer = 0.f;

  // Filled at start.
  engine::Ref<engine::GameObject> _Car;
  engine::Ref<engine::GameObject> _VXTCanvas;
  engine::Ref<StartingPointModel> _StartingPointModel;
  // The record of the running level; it lives in the data store for the whole run.
  LevelModel* _LevelModel = nullptr;
  engine::Ref<WayPointsManager> _WayPointsManager;
  GameState CurrentGameState = GameState::CUTSCENE;
  // The paint applier on this object.
  engine::Ref<CarCustomization> Customization;
  AlarmState _AlarmState = AlarmState::NoAlarm;
  LevelAttributes _OnGoingLevel;
  engine::Ref<VXT_CarControllerV3> _CarController;
  engine::Ref<engine::Component> _TimeTrailManager;
  engine::Ref<engine::Component> ModeInterface;
  engine::Ref<engine::Component> _positionModel;
  engine::Ref<engine::Component> _AIManager;
  float GamePlayTimer = 0.f;
  float InAirTimer = 0.f;
  bool IgnoreLapcomplete = false;
  bool isAITESTING = false;
  // Test tools: a layout template that replaces the level's own (the drivability bench drives
  // every layout the data names under one set of race rules). Empty in the game.
  std::string layoutOverride;

  // Scene references.
  engine::Ref<engine::Minimap> MiniMap;
  std::vector<engine::Ref<engine::GameObject>> PathPoints;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::RoadTraffic> AITraffic;
  engine::Ref<engine::GameObject> EnvironmentBoundaries;
  engine::Ref<engine::GameObject> _WayPointsLineRenderer;
  engine::Ref<engine::GameObject> ChaseCutScene;
  engine::Ref<engine::GameObject> DestructableObjects;
  engine::Ref<engine::GameObject> ChaseTutorial;
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOff;
  engine::Ref<engine::GameObject> FloorPath;
  // The scene's slow-motion service; a wrecked car's colliders take the frictionless material.
  engine::Ref<TimeManager> TimerManager;
  std::optional<engine::PhysicMaterial> FrictionLessMaterial;
  // The player camera rig (its chase camera); found in the scene when not set.
  engine::Ref<VXT_Camera> PlayerCamera;
  std::vector<engine::Ref<engine::GameObject>> MultiPathWayPoints;
  RECORD_FIELDS(IgnoreLapcomplete, isAITESTING, MiniMap, lineRenderer, AITraffic,
                EnvironmentBoundaries, _WayPointsLineRenderer, ChaseCutScene, DestructableObjects,
                ChaseTutorial, ThingsToTurnOff, FloorPath, TimerManager, FrictionLessMaterial,
                PlayerCamera)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  int ExecutionOrder() const override { return -100; }

  // Set-up.
  void Initialize();
  void SetControls(Controls controls);
  // The layout template a level of this mode in this environment loads: named by its level
  // number or lap length, falling back to "Level1" or "Full" under the same prefix.
  static std::string LayoutPathFor(const ModeModel& mode, const LevelModel& level,
                                   const EnvironmentModel& environment);
  void SetSenstivity(float value);
  void InitCar();
  void InitMode();
  void SpawnOpponents();
  void FireGaEvents();
  void OnStartCutScenePlay();
  // The player car's tuning: the modes' shared custom gears (false with `error` when the table
  // has fewer gears than the car), the garage tuning with the nitro boosters, the chase camera's
  // per-car offsets (once per level load).
  bool ApplyCustomCarProperties(std::string* error);
  void SetPlayerCarProperties();
  void CameraAdjustments();
  void ShowStuntModels();
  void ForceGameStart();
  void TurnOnMiniMap();
  // Hides the car and builds a new one at the start pose (no waypoints, health, traffic).
  void InitCarAgain();
  // Draws the player's route (and its branches) on the minimap's line renderer.
  void GeneratePathOnMiniMap();

  // Running.
  void OnGameStart();
  void OnDelayedGameStartOperation(float unused);
  void TurnoffChaseTutorial();
  void DelayedTrafficStart();
  // Whether a level of `mode` switches the traffic on (a few seconds in, DelayedTrafficStart).
  static bool TrafficRuns(Mode mode);
  void OnLapComplete();
  void OnGamePause();
  void DelayedTimeScaleChange();
  void OnGameResume();
  void OnGameRestart();
  void RestartLevel();
  void OnGameQuit();
  void OnAdCallback1();
  void OnLevelComplete();
  void OnLevelFailed();
  void OnWrongPathStart();
  void OnWrongPathEnd();
  void IncrementCoin(int n);
  // The level-failed screen's revive: the level runs again, undecided, with the fall counter at
  // -1, the car back on the track (after a fall: at its checkpoint) and its controls shown.
  void Revive();
  void LevelFailCallBack();

  // What checkpoint progress reads from the level.
  GameState CheckpointGameState() const override { return CurrentGameState; }
  Mode CheckpointMode() const override { return _OnGoingLevel.mode; }
  LapType CheckpointLapType() const override;
  WayPointCheckPoint* PlayerStartCheckPoint() const override;
  glm::vec3 PlayerStartPosition() const override;
  void CompleteTutorialLevel() override;

  // The per-level record of a level: counters at zero, lap 1.
  static LevelAttributes MakeLevelAttributes(const LevelModel& level, Mode selected, bool tutorial);

  // The vehicle controller type a control scheme selects (-1: leave it as it is).
  static int MobileControllerFor(Controls controls);
  // The chase camera of the level (the set reference, else the scene's).
  VXT_Camera* ChaseCamera() const;
  // True once the game has started in this level load.
  bool GameStarted() const { return game_started_; }
  // True once the level is decided (complete or failed).
  bool LevelDecided() const { return decided_; }
  // The race progress of the player's car (`_positionModel` in racing and elimination), or
  // nullptr. The drivers ask several times per car and step: the cast is made once per component.
  RaceProgress* PlayerRaceProgress() const;
  // The set-up stopped on an error and the level is being left.
  bool SetupFailed() const { return setup_failed_; }

 private:
  engine::Routine StartRoutine();
  engine::Routine BoosterToastsRoutine();
  void Subscribe(bool on);
  // Loads the layout, the controls canvas, the car and the waypoints; false with `error`.
  bool BuildLevel(std::string* error);
  // The car template of the selection, instantiated, tuned and placed; false with `error`.
  bool BuildCar(std::string* error);
  // The chase camera and the vehicle registry follow the car; tyres on the environment's layer.
  void FollowCar();
  void PlaceCar(engine::GameObject& car);
  void CreateModeComponents();
  void OpenLevel();
  // SetPlayerCarProperties' steps; throws on missing data.
  void TunePlayerCar();

 public:
  // The on-screen controls' safe area on (at the end of the opening).
  void ShowControlsArea();

  // The object of the HUD's widget `field` (nullptr without a HUD or that widget).
  static engine::GameObject* HudObject(std::string_view field);
  // The dashboard canvas shows everything (play), or nothing (the level-end cut-scene).
  static void SetDashboardDisplay(bool full);
  // The mode, level and environment indices actually played: the stored selection, or the first
  // entry standing in for one out of range.
  int PlayedMode() const { return played_mode_; }
  int PlayedLevel() const { return played_level_; }
  int PlayedEnvironment() const { return played_environment_; }

 private:
  std::string ModeName() const;
  std::string EnvironmentName() const;
  int LevelNumber() const;
  bool InTutorial() const;
  void LeaveForMainMenu(const std::string& error);

  LevelVehicleLink vehicle_link_{*this};
  LevelScreensLink screens_link_{*this};
  LevelSlowMotionLink slow_motion_link_{*this};
  const ModeModel* mode_ = nullptr;
  const EnvironmentModel* environment_ = nullptr;
  bool tutorial_ = false;
  bool game_started_ = false;
  bool decided_ = false;
  void NotePlayedSelection(const ScriptableobjectManager& data);
  bool PlayInLevelEnvironment(const ScriptableobjectManager& data, EconomyManager& profile);
  int played_mode_ = 0, played_level_ = 0, played_environment_ = 0;
  bool setup_failed_ = false;
  bool start_routine_running_ = false;
  bool camera_adjusted_ = false;
  mutable std::uint64_t progress_of_ = 0;  // the instance `progress_` was cast from
  mutable RaceProgress* progress_ = nullptr;
};
