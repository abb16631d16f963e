#pragma once
// Whether a car has left its route for good, judged against the stretch of route between the
// checkpoint (or waypoint) it passed last and the one it heads for: fallen below it (off a raised
// road or into a gap, where it cannot climb back, however fast it goes on below), or astray far
// to its side (on a flat map nothing is below the road, and a car driving about in the sand
// finds no way back). The watch puts a car back once it has been off the route for as long as
// the un-sticking rule waits for a pinned car; a reset by any rule starts it over.

#include <glm/vec3.hpp>

class OffRouteWatch {
 public:
  enum class Verdict { OnRoute, Fallen, Astray };

  // Below the route's height there by more than this (m) is fallen.
  static constexpr float kFallenBelow = 2.5f;
  // Farther than this (m, across the ground) from the stretch is astray: wide of any road and
  // its kerbs, or well back down the road behind its start (driving the wrong way).
  static constexpr float kAstray = 40.f;
  // A stretch shorter than this (m, across the ground) judges only a fall.
  static constexpr float kSamePoint = 1.f;
  // Seconds off the route before the car is put back.
  static constexpr float kPutBackAfter = 3.f;

  // Astray wins: a car far to the side is not under the stretch, whatever its height.
  static Verdict Judge(const glm::vec3& here, const glm::vec3& from, const glm::vec3& to);

  // Counts the time the car is off its route; true once it has lasted `kPutBackAfter` (the
  // count then starts over). `resets` is the car's reset count: a reset since the last step,
  // whoever made it, clears the count.
  bool Step(bool off, float dt, int resets);
  float OffFor() const { return off_for_; }

 private:
  float off_for_ = 0.f;
  int resets_ = -1;
};
