#pragma once
// Slow motion for jumps and wrecks: the time scale drops to a factor and climbs back linearly on
// real time, with the physics step kept at time scale x 0.02 s. One slow motion owns the clock at
// a time; a request while one runs is dropped.
//
//   GamePlayManager::Instance->TimerManager->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
//
// Recovery is held while the game is paused (the hub's pause and resume) or a full-screen ad is
// open (the ads layer's word through SlowMotionLink, else the ad service): both hold the time scale
// at 0, and climbing on would run the game under the pause panel or the ad.

#include "data/event_manager.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "presentation/slow_motion_link.h"
#include "presentation/slow_motion_scenario.h"

class TimeManager : public engine::Component {
 public:
  // The normal physics step.
  static constexpr float kFixedStep = 0.02f;

  SlowMotionScenario CurrentSlowMotionScenario = SlowMotionScenario::None;
  bool isSlowMotion = false;
  float slowdownFactor = 0.09f;
  float slowdownLength = 3;
  RECORD_FIELDS(CurrentSlowMotionScenario, isSlowMotion, slowdownFactor, slowdownLength)

  void DoSlowmotion(SlowMotionScenario Scenario, float slowdownFactor, float slowdownLength);

  // Paused through the hub, or a full-screen ad is open.
  bool IsRecoveryHeld() const;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void OnGamePause() { game_paused_ = true; }
  void OnGameResume() { game_paused_ = false; }

 private:
  void Restore();
  // What the World registered for slow motion; nullptr when nothing did.
  SlowMotionLink* Link() const;

  engine::Ref<EventManager> hub_;
  bool game_paused_ = false;
};
