#pragma once
// The result of a path query: corner points from start to end, and how far it got.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the end point
  PathPartial,   // the end is unreachable: ends at the reachable point closest to it
  PathInvalid,   // no path (start or end off the navmesh, or no navmesh)
};

class NavMeshPath {
 public:
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Sum of the straight legs between corners.
  float Length() const;
};

}  // namespace engine
