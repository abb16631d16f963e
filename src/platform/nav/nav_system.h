#pragma once
// The world's navigation: the navmesh in use, path queries on it, and the per-frame step of every
// enabled agent (before Update, on scaled frame time). Created on demand by the first agent,
// obstacle or surface of a world.
//
// Step per agent: follow its transform when something else moved it (or always, when it does not
// move itself), steer toward the next corner of its path with braking before the end, avoid the
// other agents and the obstacles (velocity sampling), then move along the navmesh and write the
// transform when it moves itself. Agents avoid agents of equal or higher priority (lower number)
// and every obstacle except one on the agent's own object tree (the car it rides on).

#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/system.h"
#include "platform/nav/nav_mesh_hit.h"
#include "platform/nav/nav_mesh_path.h"

namespace engine {

class World;
class NavMeshData;
class NavMeshAgent;
class NavMeshObstacle;

namespace detail {
struct NavSystemImpl;
}

class NavSystem : public System {
 public:
  explicit NavSystem(World& world);
  ~NavSystem() override;

  // The world's system, added when missing.
  static NavSystem& Of(World& world);
  // The world's system or nullptr.
  static NavSystem* Find(const World* world);

  // Replaces the navmesh in use (nullptr: none); agents are placed again on the new one.
  void SetNavMesh(std::shared_ptr<const NavMeshData> data);
  const std::shared_ptr<const NavMeshData>& navMesh() const;

  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavMeshPath& path);
  bool SamplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance, int areaMask);

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Register(NavMeshObstacle& obstacle);
  void Unregister(NavMeshObstacle& obstacle);

  // One step of `dt` seconds for every registered agent (the frame calls it from BeginUpdate).
  void Step(float dt);

  void BeginUpdate() override;
  int Order() const override { return 200; }

  // Off: the agents' velocities are sampled by the avoidance query itself, not by our sampler
  // (the two find the very same; a race run both ways shows it).
  void UseAvoidanceSampler(bool on);

  detail::NavSystemImpl& impl() { return *impl_; }

 private:
  World& world_;
  std::unique_ptr<detail::NavSystemImpl> impl_;
};

}  // namespace engine
