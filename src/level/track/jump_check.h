#pragma once
// Which speeds take a car over a jump's gap, or off a ramp, and down on the road again.
//
// A car leaves the lip (or the ramp's top edge) along its slope and flies as a point under
// gravity, straight on while the road may bend away beneath it. A speed passes when the car comes
// down on solid road beyond the gap, its centre far enough inside the road's edges that the car
// stays on. The track tool sets the route's target speed from the window of such speeds and
// refuses a road where no window wide enough exists at a speed every car can reach.

#include <optional>
#include <string>

#include "level/track/centre_line.h"

namespace track {

struct SpeedWindow {
  float from = 0, to = 0;    // km/h, both passing
  float target = 0;          // km/h: the speed the route asks for on the approach
  float start = 0, end = 0;  // line distances over which the target holds (approach to landing)
  bool gap = false;          // needs a run-up: a car stopped inside the stretch cannot make it
  // A ramp: a wedge across part of the road, from `left` to `right` metres to the right of the
  // centre. The opponents drive round it; only a car that strays onto it needs the window.
  bool ramp = false;
  float left = 0, right = 0;
  float lip = 0;  // a jump's lip, or a ramp's top edge (line distance)
};

class JumpCheck {
 public:
  // Slowest speed a jump's window may need: every opponent and every car reaches it.
  static constexpr float kSlowestCar = 100;
  // A ramp has no gap to clear: a driver slows for it, to no less than this.
  static constexpr float kSlowestRamp = 60;
  // A window narrower than this leaves no room for a driver's speed error.
  static constexpr float kNarrowest = 24;

  // The window of the gap `gap` of `line`, or nullopt with `error` saying why it cannot be
  // passed.
  static std::optional<SpeedWindow> Gap(const CentreLine& line, const GapPiece& gap,
                                        std::string* error);
  // The window of a ramp on `line`: no gap to clear, so only how fast it may be taken.
  static std::optional<SpeedWindow> Ramp(const CentreLine& line, const FeatureDescription& ramp,
                                         std::string* error);
  // Where a car launched at `launch` along `direction` (unit) at `kmh` comes down; nullopt when
  // it lands on solid road well inside its edges at least `clear_after` metres down the line,
  // else why not ("short", "wide", "long").
  static std::optional<std::string> Fault(const CentreLine& line, const glm::vec3& launch,
                                          const glm::vec3& direction, float kmh,
                                          float from_distance, float clear_after);
};

}  // namespace track
