#pragma once
// `stuntcar --headless --bench drive`: every layout the data names (the racing, elimination,
// time-trial and chase levels of the four racing environments, and the gameplay tutorial's)
// driven as a two-lap race by the player's autopilot and five opponents, with a table of lap
// times, resets and stalls. Exit 1 when a layout is not drivable: a car that does not finish,
// more than one reset per car per lap, a stall over 3 s, or an autopilot lap slower than 1.5 times
// the opponents' median.

#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace stuntcar {

struct DriveLayout {
  int environment = 0;
  std::string path;  // the layout template, "Levels/Desert/Small1"
  std::string uses;  // which levels load it, "Racing 1, Time Trial 1"
};

// The distinct layouts the levels of the racing environments load, in data order.
std::vector<DriveLayout> LayoutsTheDataNames(std::string* error);

int RunDriveBench(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace stuntcar
