#pragma once
// What the level asks of a car's driver (an opponent's, or the player car's autopilot): the lap
// line counts its laps, a checkpoint tells it the line is next, breakable props ask whether a
// camera sees it, the car's health and the level start set how it drives. Implemented by the
// driver component on the car (VXT_AICarController); found with
// GetComponentInChildren<OpponentDriver>.

#include "data/game_enum.h"

GAME_ENUM(NavigationMode, FollowWaypoints, ChaseTarget, FollowTarget, DoNothing)

class OpponentDriver {
 public:
  virtual ~OpponentDriver() = default;
  // Whether the car has driven round its route since its last lap (see the driver).
  virtual bool LapDriven() const = 0;
  virtual void CountLap() = 0;
  // The checkpoint just passed leads to the lap line.
  virtual void SetGoingToFinalCheckpoint(bool going) = 0;
  // Some camera sees the car's body.
  virtual bool SeenByCamera() const = 0;
  // The car stops following its route (a wrecked car).
  virtual void StopDriving() = 0;
  // The driver component on or off (the player car's autopilot).
  virtual void EnableDriver(bool on) = 0;
  virtual void SetNavigationMode(NavigationMode mode) = 0;
  // How far ahead and how wide the obstacle rays look (metres, degrees).
  virtual void SetObstacleRays(float length, float angle) = 0;
  // The checkpoint of the route the driver heads for next.
  virtual void SetCurrentWaypointIndex(int index) = 0;
};
