#pragma once
// Engine-internal: an agent's simulation state (Detour corridor and local boundary).

#include <cstdint>
#include <limits>

#include <DetourLocalBoundary.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <glm/vec3.hpp>

#include "platform/nav/nav_mesh_path.h"

namespace engine::detail {

struct AgentRuntime {
  static constexpr int kMaxPathPolys = 1024;

  AgentRuntime() { corridor.init(kMaxPathPolys); }

  dtPathCorridor corridor;
  dtLocalBoundary boundary;
  std::uint64_t mesh_generation = 0;  // the navmesh the corridor's polygon ids belong to
  bool placed = false;

  glm::vec3 pos{0.f};  // foot point on the navmesh
  glm::vec3 vel{0.f};
  glm::vec3 desired{0.f};        // before avoidance
  glm::vec3 desired_final{0.f};  // after avoidance: desiredVelocity
  glm::vec3 written{0.f};        // the transform position the agent last wrote
  bool has_written = false;
  glm::vec3 next{0.f};  // integration result of this step

  bool has_destination = false;
  glm::vec3 destination{0.f};
  bool has_path = false;
  bool stopped = false;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  NavMeshPath path;
  glm::vec3 steering{0.f};
  float remaining = std::numeric_limits<float>::infinity();
  bool heading_to_end = false;  // the next corner is the end of the path
  float topology_timer = 0.f;
  float visibility_timer = 0.f;
  bool registered = false;

  // The query filter for the agent's area mask, rebuilt when the mask changes.
  const dtQueryFilter& Filter(int area_mask) {
    if (!filter_ready || filter_mask != area_mask) {
      filter = dtQueryFilter();
      filter.setIncludeFlags(
          static_cast<unsigned short>(static_cast<unsigned>(area_mask) & 0xFFFFu));
      filter.setExcludeFlags(0);
      filter_mask = area_mask;
      filter_ready = true;
    }
    return filter;
  }
  dtQueryFilter filter;
  int filter_mask = -1;
  bool filter_ready = false;
};

}  // namespace engine::detail
