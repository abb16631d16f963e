#pragma once
// The scene's opponent spawner: creates the level's opponents from its AI data (distinct cars,
// never the player's), makes each an opponent (tags, driver, difficulty-scaled gears, speed and
// health, name, route), announces each through OnCarGeneration and starts them at game start.
// Broken content (too many opponents for the cars or start poses, a missing difficulty row, a
// car without a template, no routes) is logged and the level goes on with what can be built.

#include <vector>

#include "data/hub_subscription.h"
#include "data/level_model.h"
#include "data/scene_instance.h"
#include "level/checkpoints/off_route_watch.h"
#include "level/layout/ai_way_point.h"
#include "level/opponent_spawner.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

class CarAttributes;
class DifficultyParameter;
class VXT_AICarController;
class VXT_CarControllerV3;

class AIManager : public engine::Component, public OpponentSpawner {
  INVOKABLE(AIManager, Initialize, OnGameStart)

 public:
  static inline SceneInstance<AIManager> instance;

  std::vector<AIWayPoint> AiWayPointsContainer;
  std::vector<AIWayPoint> AvailableWayPoints;
  AIModel _Model;
  std::vector<engine::Ref<VXT_AICarController>> OpponentCars;
  std::vector<int> SelectedCars;
  RECORD_FIELDS(SelectedCars)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void Initialize(const LevelModel& model);
  // The running level's record (the set-up's call by name).
  void Initialize() override;
  const std::vector<int>& SelectedCarIndices() const override { return SelectedCars; }
  void SetOpponentCarsStatus(bool status);
  void OnGameStart();

  // The number of opponents the content allows (the rest are dropped with a logged error).
  static int OpponentLimit(int wanted, int cars, int start_poses);
  // Whether an opponent off its route is left to the spawner's watch: the driver's un-sticking
  // rule counts a stalled or fallen car itself, but spares one the rubber band holds back out of
  // sight, and does not see a car driving about far to the side of its route.
  static bool LeftToTheWatch(OffRouteWatch::Verdict verdict, bool held_back, bool stalled,
                             bool driver_sees_fall);

 private:
  engine::Routine OnGameStartOperations();
  void SetAiCar(engine::GameObject& car, int i, const DifficultyParameter& d);
  void SetCarAttributes(VXT_CarControllerV3& controller, VXT_AICarController& driver, int i,
                        const DifficultyParameter& d);
  AIWayPoint GetAiWayPointContainer();
  const DifficultyParameter& DifficultyRow(AIDifficulty difficulty) const;
  void Subscribe(bool on);
  HubSubscription hub_;
  // One per opponent, in the order of OpponentCars.
  std::vector<OffRouteWatch> watches_;
};
