#pragma once
// The race progress of one car (the player's or an opponent's) in racing and elimination levels:
// laps, race waypoints passed, the next one and the distance to it, the race position and the
// car's race state. A car that has finished or been eliminated keeps its last progress.

#include <string>

#include "level/race_progress.h"
#include "modes/racing_car_state.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class PositionModel : public engine::Component, public RaceProgress {
  INVOKABLE(PositionModel, DelayedCarOff)

 public:
  std::string _name;
  int amountOfCompletedLaps = 0;
  int amountOfCompletedWayPoints = 0;
  int activeWaypointIndex = 0;
  float distanceToWaypoint = 0.f;
  int _Position = -1;
  bool IsPlayer = false;
  engine::Ref<engine::Text> PositionText;
  engine::Ref<engine::Text> LapText;
  engine::Ref<engine::GameObject> PositionParentObj;
  RacingCarState CurrentCarState = RacingCarState::Moving;
  int WayPointPassedSinceLapCompletion = 0;
  float SetPlayerPositionDelayTimer = -1.f;
  RECORD_FIELDS(_name, amountOfCompletedLaps, amountOfCompletedWayPoints, activeWaypointIndex,
                distanceToWaypoint, _Position, IsPlayer, PositionText, LapText, PositionParentObj,
                CurrentCarState, WayPointPassedSinceLapCompletion)

  int Lap() const override { return amountOfCompletedLaps; }
  void SetLap(int value) override;
  int TotalWayPointsPassed() const { return amountOfCompletedWayPoints; }
  void SetTotalWayPointsPassed(int value) { amountOfCompletedWayPoints = value; }
  int Position() const override { return _Position; }
  void MarkAsPlayer(int active_waypoint_index) override {
    IsPlayer = true;
    activeWaypointIndex = active_waypoint_index;
  }
  void SetPosition(int value);
  const std::string& PlayerName() const { return _name; }
  void SetPlayerName(const std::string& value);

  void IncrementCheckPoint(int waypointindex);
  void Eliminate();
  void DelayedCarOff();

  void Update() override;

  // The race waypoints of the level (none outside a level).
  static int RaceWayPointCount();

 private:
  void EliminateOpponent();
  void EliminatePlayer();
};
