#pragma once
// What the level asks of an opponent's driver: the lap line counts its laps, a checkpoint tells it
// the line is next, breakable props ask whether a camera sees it. Implemented by the driver
// component on the car (VXT_AICarController); found with GetComponentInChildren<OpponentDriver>.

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
};
