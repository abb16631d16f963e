#pragma once
// One lane of road traffic: a child object of the traffic root whose own children are the lane's
// waypoints, in driving order. A lane either loops, continues on `next`, or ends (vehicles that
// reach its end are taken back by the traffic).

#include <vector>

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class TrafficLane : public Component {
 public:
  bool loop = false;
  Ref<TrafficLane> next;    // lane to go on with at the end (when not looping)
  float speedLimit = 0.f;   // km/h; 0: none
  bool spawnPoints = true;  // vehicles may appear at this lane's waypoints

  // Reads the waypoint positions from the children (done when the traffic is switched on).
  void Refresh();
  int WaypointCount() const { return static_cast<int>(points_.size()); }
  const glm::vec3& Waypoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
  // Distance along the lane from waypoint 0 to waypoint i, and the whole length (back to 0 for a
  // loop).
  float DistanceAt(int i) const { return along_[static_cast<std::size_t>(i)]; }
  float Length() const { return length_; }
  // Segments: i -> i + 1, and last -> 0 on a loop.
  int SegmentCount() const {  // inline: the traffic asks for every vehicle and waypoint
    const int n = WaypointCount();
    if (n < 2) return 0;
    return loop ? n : n - 1;
  }
  int SegmentEnd(int i) const { return loop && i + 1 == WaypointCount() ? 0 : i + 1; }
  // glm::distance from waypoint i to SegmentEnd(i), worked out when the waypoints were read.
  float SegmentLength(int i) const { return lengths_[static_cast<std::size_t>(i)]; }

  RECORD_FIELDS(loop, next, speedLimit, spawnPoints)

 private:
  std::vector<glm::vec3> points_;
  std::vector<float> along_;
  std::vector<float> lengths_;  // waypoint i to i + 1, the last one back to the first
  float length_ = 0.f;
};

}  // namespace engine
