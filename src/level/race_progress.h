#pragma once
// A racing car's laps and place as the level sees them: the lap line counts a lap on it, the
// result screens read the player's place. Implemented by the mode's component on each car
// (PositionModel); found on the car with GetComponentInChildren<RaceProgress>.

class RaceProgress {
 public:
  virtual ~RaceProgress() = default;
  virtual int Lap() const = 0;
  virtual void SetLap(int value) = 0;
  // 1 is the leader; -1 before the race order is first worked out.
  virtual int Position() const = 0;
  // This car is the player's, starting its race at checkpoint `active_waypoint_index`.
  virtual void MarkAsPlayer(int active_waypoint_index) = 0;
};
