#pragma once
// Engine-internal: an agent's simulation state (Detour corridor and local boundary).

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include <DetourLocalBoundary.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>
#include <glm/vec3.hpp>

#include "platform/nav/detail/avoidance_sampler.h"
#include "platform/nav/detail/corner_source.h"
#include "platform/nav/detail/planned_path.h"
#include "platform/nav/nav_mesh_path.h"

namespace engine::detail {

struct AvoidanceDeleter {
  void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
};

struct AgentRuntime {
  static constexpr int kMaxPathPolys = 1024;
  static constexpr int kMaxAvoidCircles = 6 + 8;  // the nearest agents (kMaxNeighbours), obstacles
  static constexpr int kMaxAvoidSegments = 8;

  AgentRuntime() { corridor.init(kMaxPathPolys); }

  dtPathCorridor corridor;
  dtLocalBoundary boundary;
  // Cleared (placed anew, a new navmesh): the walls are searched before they are next used. The
  // boundary itself keeps the last search's walls, and what that search was.
  bool boundary_cleared = true;
  struct BoundarySearch {
    std::uint64_t generation = 0;  // 0: none yet (navmesh generations start at 1)
    int area_mask = 0;
    dtPolyRef ref = 0;
    glm::vec3 pos{0.f};
    float range = 0.f;
    bool Matches(const BoundarySearch& o) const {
      return generation != 0 && o.generation == generation && o.area_mask == area_mask &&
             o.ref == ref && std::memcmp(&o.pos, &pos, sizeof pos) == 0 &&
             std::memcmp(&o.range, &range, sizeof range) == 0;
    }
  } boundary_search;
  // Whether the walls' polygons passed the filter, as last checked since the search (a new
  // navmesh clears the boundary, and its search comes before the next check).
  bool boundary_valid_checked = false;
  int boundary_valid_mask = 0;
  bool boundary_valid = false;
  // Bumped by every call that may change the corridor (the shortcut searches: only when they did
  // change it), so that a query of an unchanged corridor (a frame without a physics step leaves
  // the car where it was) can reuse the last answer.
  std::uint64_t corridor_version = 1;
  // The last corridor move: its target and the version it left the corridor at.
  std::uint64_t moved_version = 0;
  glm::vec3 moved_to{0.f};
  // The last jump back onto the surface (see NavSystemImpl::Follow): from where, with which
  // areas and search box, and the version it left the corridor at.
  std::uint64_t jump_version = 0;
  glm::vec3 jump_foot{0.f}, jump_extents{0.f};
  int jump_mask = 0;
  // The corners of the corridor at corners_version (findCorners with kMaxCorners), and the
  // corridor they were found in when that was one placed anew.
  static constexpr int kMaxCorners = 16;
  std::uint64_t corners_version = 0;
  CornerSource corner_source;
  bool placed_anew = false;  // this step's Sync placed the agent back on the surface
  int corner_count = 0;
  float corner_verts[kMaxCorners * 3];
  unsigned char corner_flags[kMaxCorners];
  dtPolyRef corner_refs[kMaxCorners];
  std::uint64_t mesh_generation = 0;  // the navmesh the corridor's polygon ids belong to
  bool placed = false;

  glm::vec3 pos{0.f};  // foot point on the navmesh
  glm::vec3 vel{0.f};
  glm::vec3 desired{0.f};        // before avoidance
  glm::vec3 desired_final{0.f};  // after avoidance: desiredVelocity (see DesiredFinal)
  glm::vec3 written{0.f};        // the transform position the agent last wrote
  bool has_written = false;
  glm::vec3 next{0.f};  // integration result of this step

  bool has_destination = false;
  glm::vec3 destination{0.f};
  // The navmesh point nearest the destination, as last looked up: a plan toward the same point
  // with the same search box, areas and navmesh finds the same one.
  struct NearestLookup {
    bool valid = false;
    std::uint64_t generation = 0;
    glm::vec3 point{0.f}, extents{0.f};
    int area_mask = 0;
    dtStatus status = 0;
    dtPolyRef ref = 0;
    float nearest[3] = {0.f, 0.f, 0.f};
  } end_lookup;
  PlannedPath planned;  // the last path search toward it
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

  // The velocity sampling of a step runs when its result is first read: a step whose result is
  // never read (a frame without a physics step reads none) costs only gathering the circles.
  // The query holds this agent's circles and segments; the rest of the inputs are copied here.
  dtObstacleAvoidanceQuery& AvoidanceQuery() {
    if (!avoidance) {
      avoidance.reset(dtAllocObstacleAvoidanceQuery());
      avoidance->init(kMaxAvoidCircles, kMaxAvoidSegments);
    }
    return *avoidance;
  }
  void SetDesiredFinal(const glm::vec3& v) {
    desired_final = v;
    avoid_pending = false;
  }
  const glm::vec3& DesiredFinal() {
    if (avoid_pending) {
      avoid_pending = false;
      float out[3];
      if (!avoid_by_sampler ||
          !AvoidanceSampler::Sample(*avoidance, &avoid_pos.x, avoid_radius, avoid_vmax,
                                    &avoid_vel.x, &avoid_desired.x, avoid_params, out))
        avoidance->sampleVelocityAdaptive(&avoid_pos.x, avoid_radius, avoid_vmax, &avoid_vel.x,
                                          &avoid_desired.x, out, &avoid_params);
      desired_final = {out[0], out[1], out[2]};
    }
    return desired_final;
  }
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> avoidance;
  bool avoid_pending = false;
  bool avoid_by_sampler = true;  // off: the query samples (see NavSystemImpl::useAvoidanceSampler)
  glm::vec3 avoid_pos{0.f}, avoid_vel{0.f}, avoid_desired{0.f};
  float avoid_radius = 0.f, avoid_vmax = 0.f;
  dtObstacleAvoidanceParams avoid_params{};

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
