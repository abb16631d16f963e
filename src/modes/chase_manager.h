#pragma once
// The mode component of chase levels (object "ChaseManager", beside the level timer): the player
// must wreck the fleeing opponents in time. It counts each opponent's wreck once, completes the
// level 3 s after the last one, decides the level at time up by how many are left, and pays the
// place prize by that number.

#include <vector>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "level/chase_standings.h"
#include "level/i_mode_interface.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}
class CarProperties;

class ChaseManager : public engine::Component, public IModeInterface, public ChaseStandings {
  INVOKABLE(ChaseManager, Initialize, InitializeStartingAndEndingPoint, OnGameStart,
            OnLevelComplete, OnLevelFailed, ModeProcessing, OnDelayLevelComplete,
            DelayedYPositionSetOfCam, StartCars, OnTimerComplete)

 public:
  static inline SceneInstance<ChaseManager> Instance;
  static constexpr float kCompleteDelay = 3.f;

  // Opponents still running, in the order they were announced.
  std::vector<engine::Ref<CarProperties>> ALLCARS;
  int TotalCarsChased = 0;
  int TotalAiCarsCount = 0;
  RECORD_FIELDS(TotalCarsChased, TotalAiCarsCount)

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void Initialize() override;
  void InitializeStartingAndEndingPoint() override;
  void OnGameStart() override;
  void OnLevelComplete() override;
  void OnLevelFailed() override;
  int CarsChased() const override { return TotalCarsChased; }
  void ModeProcessing() override {}

  void OnCarGeneration(engine::GameObject* car);
  void StartCars();
  void CarWrecked(CarProperties* car);
  void OnTimerComplete();
  void LapCompleted();
  void OnDelayLevelComplete();
  void DelayedYPositionSetOfCam() {}

  // The outcome of a time-up with `total` opponents of which `wrecked` are wrecked.
  static LevelState TimeUpResult(int total, int wrecked);
  // The place (1 to 3) a completion with `remaining` opponents left earns.
  static int PlaceForRemaining(int remaining);

 private:
  void Subscribe(bool on);
  void OnCutSceneStart();
  void OnCutSceneEnd();
  // The number of opponents that ends the chase.
  int CarsToChase() const;
  HubSubscription hub_;
  bool completion_scheduled_ = false;
  bool paid_ = false;
};
