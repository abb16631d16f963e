#pragma once
// What a checkpoint asks of an opponent's driver crossing it. Implemented by the driver component
// on the car (VXT_AICarController); found with GetComponentInChildren<CheckpointDriver>.

class CheckpointDriver {
 public:
  virtual ~CheckpointDriver() = default;
  // Whether the car has driven round its route since its last lap (see the driver).
  virtual bool LapDriven() const = 0;
  virtual void CountLap() = 0;
  // The checkpoint just passed leads to the lap line.
  virtual void SetGoingToFinalCheckpoint(bool going) = 0;
};
