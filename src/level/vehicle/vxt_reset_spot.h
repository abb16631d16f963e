#pragma once
// Where a car put back on its route stands: on the road at the waypoint it reached last, level
// and facing along the route toward the waypoint it heads for, and clear of the other cars. A
// car dropped from a height lands on its nose or bounces into the barrier, and one dropped into
// another car is knocked straight back into the jam it was taken out of; when the waypoint is
// taken the car stands a few car lengths back along the road it came by.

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
  // Steps back along the route tried when the waypoint is taken (m).
  static constexpr float kStepBack = 7.f;
  static constexpr int kSteps = 3;

  // The road height under a point, looked for from a little above it down past it (none: no
  // road there).
  using Ground = std::function<std::optional<float>(const glm::vec3& at)>;

  // `reached`: the waypoint reached last (a route point a little above the road); `toward`: the
  // one the car heads for (none: the car keeps `heading`, set upright); `others`: where the
  // other cars stand.
  static VXT_Pose Choose(const glm::vec3& reached, const std::optional<glm::vec3>& toward,
                         const glm::quat& heading, const std::vector<glm::vec3>& others,
                         const Ground& ground);

  // The scene's road under a point: the first solid, non-trigger hit below it that is not one
  // of the cars.
  static std::optional<float> SceneGround(const glm::vec3& at);
};
