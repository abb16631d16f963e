#pragma once
// The test tool that puts the player's car at an object's pose (a stunt spot, a finish line, a
// fall volume), for courses without an opponents' route to drive the autopilot on. Scenario
// tests reach it through the script command `place-car PATH [BACK]`; no player-facing control does.

#include <string>

class PlaceCar {
 public:
  // The car stands still at the pose of the object at `path`, `back` metres behind it along its
  // forward (a negative `back`: ahead of it). False with `error` when there is no level car or
  // no such object.
  static bool At(const std::string& path, std::string* error, float back = 0.f);
};
