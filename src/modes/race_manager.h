#pragma once
// The mode component of racing levels (object "RaceManager") and, beside a level timer, of
// elimination levels ("Race_EliminationManager"). It ranks every car each physics step, decides a
// race at the player's last lap, removes the last car each time the elimination interval runs
// out, and pays the place prize and stars when the level is completed.

#include <vector>

#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "level/i_mode_interface.h"
#include "level/race_mode_setup.h"
#include "level/race_standings.h"
#include "modes/position_model.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class RaceManager : public engine::Component,
                    public IModeInterface,
                    public RaceStandings,
                    public RaceModeSetup {
  INVOKABLE(RaceManager, Initialize, InitializeStartingAndEndingPoint, OnGameStart, OnLevelComplete,
            OnLevelFailed, ModeProcessing, AddElimiation, LapCompleted, DoElimination)

 public:
  static inline SceneInstance<RaceManager> Instance;

  std::vector<engine::Ref<PositionModel>> ALLCARS;
  bool AllowLastElimination = false;
  RECORD_FIELDS(AllowLastElimination)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  void Initialize() override {}
  void InitializeStartingAndEndingPoint() override;
  void OnGameStart() override;
  void OnLevelComplete() override;
  void OnLevelFailed() override;
  void ModeProcessing() override;
  int RaceCarCount() const override { return static_cast<int>(ALLCARS.size()); }

  void AddElimiation() override;
  void OnCarGeneration(engine::GameObject* car);
  void LapCompleted();
  void DoElimination();

  // The ranking rule on its own: laps desc, waypoints desc, distance asc, stable.
  static void Rank(const std::vector<engine::Ref<PositionModel>>& cars);
  // The elimination candidate: the last-placed moving car, else the first entry.
  static int EliminationCandidate(const std::vector<engine::Ref<PositionModel>>& cars);

 private:
  void Subscribe(bool on);
  void OnCutSceneStart();
  void OnCutSceneEnd();
  int PlayerPosition() const;
  void EnsureRaceColliders();
  HubSubscription hub_;
};
