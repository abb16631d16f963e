#pragma once
// Path and point queries on the current world's navmesh (the one its NavSystem holds). Without a
// world, a NavSystem or a navmesh every query fails cleanly.

#include <glm/vec3.hpp>

#include "platform/nav/nav_mesh_hit.h"
#include "platform/nav/nav_mesh_path.h"

namespace engine {

struct NavMesh {
  static constexpr int AllAreas = -1;

  // Corners from `from` to `to` into `path`. True for a complete or partial path; false (path
  // invalid, no corners) when either end is off the navmesh or no path exists.
  static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                            NavMeshPath& path);
  // The closest navmesh point within `maxDistance` of `position`.
  static bool SamplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance,
                             int areaMask);
};

}  // namespace engine
