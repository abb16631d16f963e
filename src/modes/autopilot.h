#pragma once
// The test tool that puts the player's car under the opponent driver on the race route (scenario
// tests and the race benchmark reach it; no player-facing control does).

#include <string>

class VXT_AICarController;

class Autopilot {
 public:
  // On: the player's car follows the opponents' route nearest to it, from the waypoint ahead,
  // and is put back on the route when stuck. False with `error` when no level car or route is
  // there.
  static bool Set(bool on, std::string* error);
  // The player car's driver while the autopilot is on, else nullptr.
  static VXT_AICarController* Driver();
};
