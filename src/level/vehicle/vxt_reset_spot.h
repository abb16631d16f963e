#pragma once
// Where a car put back on its route stands: on the road at the waypoint it reached last, level
// and facing along the route toward the waypoint it heads for, on a patch of road it can stand
// on with all four wheels, with nothing solid just ahead of its nose, and clear of the other
// cars. A car dropped from a height lands on its nose or bounces into the barrier, one put down
// against a post or a parked van, or with its wheels over a kerb's edge, sits there until the
// next reset, and one dropped into another car is knocked straight back into the jam it was
// taken out of. When the waypoint will not do, the car stands beside it across the road or a
// few car lengths back along the road it came by.

#include <functional>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

struct VXT_Pose;

class VXT_ResetSpot {
 public:
  // Height of the car's origin above the road it stands on (as on the start grid).
  static constexpr float kLift = 0.5f;
  // Another car whose origin is nearer than this (horizontally, and within `kSameLevel` of the
  // spot's height) stands in the way.
  static constexpr float kClearance = 6.f;
  static constexpr float kSameLevel = 3.f;
  // Steps back along the route, and to each side across it, tried when the waypoint is taken or
  // blocked (m).
  static constexpr float kStepBack = 7.f;
  static constexpr int kSteps = 3;
  static constexpr float kSideStep = 3.f;
  // Route points nearer than this (m, across the ground) give no direction to face.
  static constexpr float kSamePoint = 0.5f;
  // The corners of the car's footprint (m along and across from the origin: the wheels, and a
  // little past the body's sides, so a kerb or a barrier beside it shows), and how far the road
  // under them may lie from the road under the origin (m).
  static constexpr float kWheelsAlong = 2.f, kWheelsAcross = 1.3f, kLevel = 0.5f;
  // How far ahead of the nose the way must be clear (m).
  static constexpr float kClearAhead = 8.f;

  // What the spot is chosen against.
  struct Scene {
    // The road height under a point (none: no road there).
    std::function<std::optional<float>(const glm::vec3& at)> ground;
    // Whether something solid stands across the way driving `length` along `direction` from
    // `from` (a wall, a post, a parked van; the road rising ahead is no obstacle).
    std::function<bool(const glm::vec3& from, const glm::vec3& direction, float length)> blocked;
  };

  // `reached`: the waypoint reached last (a route point a little above the road); `toward`: the
  // one the car heads for (none: the car keeps `heading`, set upright); `others`: where the
  // other cars stand.
  static VXT_Pose Choose(const glm::vec3& reached, const std::optional<glm::vec3>& toward,
                         const glm::quat& heading, const std::vector<glm::vec3>& others,
                         const Scene& scene);

  // The scene's physics: the first solid, non-trigger hit below or ahead that is not a car.
  static Scene PhysicsScene();
};
