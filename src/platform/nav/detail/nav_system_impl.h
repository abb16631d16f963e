#pragma once
// Engine-internal: the Detour query objects and the agent simulation behind NavSystem.

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourNavMeshQuery.h>
#include <glm/vec3.hpp>

#include "platform/core/ref.h"
#include "platform/nav/detail/corner_finder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_mesh_obstacle.h"

namespace engine {
class Transform;
}

namespace engine::detail {

struct AgentRuntime;

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct NavSystemImpl {
  static constexpr int kQueryNodes = 8192;
  static constexpr int kMaxQueryPolys = 4096;
  static constexpr int kMaxQueryCorners = 2048;
  static constexpr int kMaxNeighbours = 6;  // nearest agents each one avoids

  NavSystemImpl();

  std::shared_ptr<const NavMeshData> data;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::uint64_t generation = 1;
  // Off: every query runs in every step and the avoidance is sampled at once (tests compare the
  // two ways).
  bool reuse = true;
  // Off: the avoidance query itself samples the velocities (tests compare it with our sampler).
  bool useAvoidanceSampler = true;
  std::vector<Ref<NavMeshAgent>> agents;
  std::vector<Ref<NavMeshObstacle>> obstacles;

  // The agents' corners, with the portals and target points it keeps for the navmesh in use
  // (with reuse off the corridor finds them itself).
  CornerFinder corner_finder;

  // Scratch buffers, reused by every query.
  std::vector<dtPolyRef> polys;
  std::vector<float> straight;
  std::vector<unsigned char> straight_flags;
  std::vector<dtPolyRef> straight_refs;
  std::vector<dtPolyRef> corridor_before;

  // The enabled agents of the step.
  std::vector<NavMeshAgent*> active;
  // The enabled obstacles as the step sees them (nothing moves them during a step).
  struct ObstacleState {
    Transform* root;
    glm::vec3 center;
    float radius;
    glm::vec3 velocity;
  };
  std::vector<ObstacleState> obstacle_states;
  // Agents within avoidance range of the one avoiding.
  struct Near {
    float d2;
    std::size_t index;
    NavMeshAgent* agent;
  };
  std::vector<Near> nearby;

  void SetData(std::shared_ptr<const NavMeshData> d);
  glm::vec3 QueryExtents() const;

  // Agents.
  bool Place(NavMeshAgent& a, const glm::vec3& foot);
  bool Plan(NavMeshAgent& a);
  bool SetDestination(NavMeshAgent& a, const glm::vec3& target);
  bool Warp(NavMeshAgent& a, const glm::vec3& pivot);
  void Step(float dt);

 private:
  void Sync(NavMeshAgent& a, float dt);
  void Follow(NavMeshAgent& a, const glm::vec3& foot);
  bool JumpsAsBefore(const AgentRuntime& rt, const NavMeshAgent& a, const glm::vec3& foot) const;
  void MoveInCorridor(NavMeshAgent& a, const glm::vec3& to);
  bool MoveIsNoOp(const AgentRuntime& rt, const glm::vec3& to) const;
  void FollowPath(NavMeshAgent& a, float dt);
  // Whether the agent's corridor polygons differ from corridor_before.
  bool PathChangedSince(const AgentRuntime& rt) const;
  void Avoid(NavMeshAgent& a, const std::vector<NavMeshAgent*>& active);
  void Integrate(NavMeshAgent& a, float dt);
  void Separate(const std::vector<NavMeshAgent*>& active);
  void Commit(NavMeshAgent& a, float dt);
  void EnsureCurrent(NavMeshAgent& a);
};

}  // namespace engine::detail
