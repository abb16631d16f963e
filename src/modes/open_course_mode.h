#pragma once
// What the arena and air-borne modes share: levels without opponents, laps or timer, completed at
// the finish point and failed by falls (or, in the arena, by the car's health). Each frame the
// cool-down between counted falls runs out; at completion the first-place prize with three stars
// is paid once; at failure the player's car leaves the track and the dashboard goes off.

#include "data/hub_subscription.h"
#include "level/i_mode_interface.h"
#include "platform/core/component.h"

class OpenCourseMode : public engine::Component, public IModeInterface {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Initialize() override {}
  void InitializeStartingAndEndingPoint() override {}
  void OnGameStart() override {}
  void OnLevelComplete() override;
  void OnLevelFailed() override;
  // The fall cool-down (`GamePlayManager::GroundResetTimer`) runs down until it is below 0.
  void ModeProcessing() override;

 private:
  void Subscribe(bool on);
  HubSubscription hub_;
  bool paid_ = false;
};
