#pragma once
// The level's countdown: the mode component of time trials (completes by laps, pays by the share
// of time left, fails at time up), and the timer beside the mode component of elimination (its
// interval), chase (its time limit) and stunts levels. Each countdown that runs out raises
// OnTimerComplete once, for the rules the other mode components attach to it.

#include <string>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "level/i_mode_interface.h"
#include "level/timer_mode_setup.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"

class TimeTrailManager : public engine::Component, public IModeInterface, public TimerModeSetup {
  INVOKABLE(TimeTrailManager, Initialize, InitializeStartingAndEndingPoint, OnGameStart,
            OnLevelComplete, OnLevelFailed, ModeProcessing, LapCompleted, TimeUpFailure,
            OnFixedTimeIntervalComplete, RemoveLapCompleteEvent)

 public:
  float Timer = 0.f;
  float hours = 0.f, minutes = 0.f, seconds = 0.f;
  bool IsCountDownWarningShown = false;
  bool IgnoreLapsComplete = false;
  bool IgnoreTimerLevelFail = false;
  bool IgnoreTimerReset = false;
  int CountDownWarningTimer = 10;
  RECORD_FIELDS(Timer, IsCountDownWarningShown, IgnoreLapsComplete, IgnoreTimerLevelFail,
                IgnoreTimerReset, CountDownWarningTimer)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void Initialize() override;
  void IgnoreRules(bool laps_complete, bool timer_level_fail, bool timer_reset) override {
    IgnoreLapsComplete = laps_complete;
    IgnoreTimerLevelFail = timer_level_fail;
    IgnoreTimerReset = timer_reset;
  }
  void InitializeStartingAndEndingPoint() override;
  void OnGameStart() override {}
  void OnLevelComplete() override;
  void OnLevelFailed() override;
  void ModeProcessing() override;

  void LapCompleted();
  void TimeUpFailure();
  void OnFixedTimeIntervalComplete();
  void RemoveLapCompleteEvent();

  // "{0:00}:{1:00}:{2:00}" of whole hours, minutes and seconds; never below 00:00:00.
  static std::string FormatTime(float timer);
  // The place a completion with `timer` of `duration` seconds left earns (1 to 3); a duration
  // that is not positive earns third place.
  static int PlaceForTimeLeft(float timer, float duration);

 private:
  void Subscribe(bool on);
  void OnCutSceneStart();
  void OnCutSceneEnd();
  int Duration() const;
  TimeType Type() const;
  bool InChase() const;
  void ShowTimer();
  HubSubscription hub_;
  // This countdown has already run out (one OnTimerComplete per countdown).
  bool run_out_ = false;
};
