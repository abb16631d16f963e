#pragma once
// What the level sets on the race manager it adds for an elimination level (RaceManager).

class RaceModeSetup {
 public:
  virtual ~RaceModeSetup() = default;
  // The last car is eliminated at each elimination lap.
  virtual void AddElimiation() = 0;
};
