#pragma once
// A navigation agent: plans a path on the world's navmesh to a destination and gives the
// velocity it wants to move at (desiredVelocity), avoiding other agents and obstacles.
//
// With updatePosition on, the agent moves its own object along the navmesh; when something else
// moves the object (a parent car), the agent follows it. With updatePosition off, the object moves
// itself (a car body driving on the desired velocity) and the agent tracks it each step; its
// velocity is then the body's own (or, with no simulated body carrying it, what it moved since
// the last step).
// Paths are planned at once: there is no pending state.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/nav/nav_mesh_path.h"

namespace engine {

namespace detail {
struct AgentRuntime;
}

enum class ObstacleAvoidance { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed = 3.5f;          // units per second
  float acceleration = 8.f;    // units per second squared
  float angularSpeed = 120.f;  // degrees per second
  float stoppingDistance = 0.f;
  bool autoBraking = true;  // slow down to stop at the end of the path
  float radius = 0.5f;
  float height = 2.f;
  float baseOffset = 0.f;  // the object's pivot above the agent's foot point
  ObstacleAvoidance obstacleAvoidanceType = ObstacleAvoidance::High;
  int avoidancePriority = 50;  // 0 most important; agents avoid only equal or more important ones
  int areaMask = -1;
  bool updatePosition = true;
  bool updateRotation = true;

  // Plans a path from where the agent stands. False when the agent or the destination is off the
  // navmesh or nothing connects them; the previous path is kept then.
  bool SetDestination(const glm::vec3& target);
  void ResetPath();
  // Moves the agent (and its object) to the navmesh point nearest `position`.
  bool Warp(const glm::vec3& position);

  glm::vec3 destination() const;
  glm::vec3 desiredVelocity() const;
  glm::vec3 velocity() const;
  glm::vec3 nextPosition() const;    // the simulated position, pivot height included
  glm::vec3 steeringTarget() const;  // the corner the agent heads for
  float remainingDistance() const;   // along the path; infinity without a path
  bool hasPath() const;
  bool isOnNavMesh() const;
  NavMeshPathStatus pathStatus() const;
  // Corners from the agent's position toward the end (the first few of a long path).
  const NavMeshPath& path() const;

  bool isStopped() const;
  void SetStopped(bool stopped);

  void OnEnable() override;
  void OnDisable() override;

  detail::AgentRuntime& runtime() const { return *runtime_; }

  RECORD_FIELDS(speed, acceleration, angularSpeed, stoppingDistance, autoBraking, radius, height,
                baseOffset, obstacleAvoidanceType, avoidancePriority, areaMask, updatePosition,
                updateRotation)

 private:
  std::unique_ptr<detail::AgentRuntime> runtime_;
};

}  // namespace engine
