/*
 * Connects the agent component to its world's NavSystem and reads results back from the
 * AgentRuntime, where the system's step leaves them. Enabling and planning go through Of, which
 * creates the system on demand; disabling uses Find, so it never creates one just to unregister.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/detail/nav_agent_runtime.h"
#include "platform/nav/detail/nav_system_impl.h"
#include "platform/nav/nav_system.h"

namespace engine {

REGISTER_COMPONENT(NavMeshAgent)

NavMeshAgent::NavMeshAgent() : runtime_(std::make_unique<detail::AgentRuntime>()) {}
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
  NavSystem::Of(gameObject().world()).Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* nav = NavSystem::Find(&gameObject().world())) nav->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  return NavSystem::Of(gameObject().world()).impl().SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  // The destination goes too, so a later Sync or Warp has nothing to plan. Velocity is left alone:
  // an agent that moves its own object brakes at its acceleration instead of halting at once.
  ++runtime_->corridor_version;  // what was worked out for the path no longer stands
  runtime_->has_destination = false;
  runtime_->has_path = false;
  runtime_->status = NavMeshPathStatus::PathInvalid;
  runtime_->desired = glm::vec3(0.f);
  runtime_->SetDesiredFinal(glm::vec3(0.f));
  runtime_->path.ClearCorners();
  runtime_->remaining = 0.f;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  return NavSystem::Of(gameObject().world()).impl().Warp(*this, position);
}

glm::vec3 NavMeshAgent::destination() const {
  return runtime_->destination;
}
glm::vec3 NavMeshAgent::desiredVelocity() const {
  return runtime_->DesiredFinal();
}
glm::vec3 NavMeshAgent::velocity() const {
  return runtime_->vel;
}
glm::vec3 NavMeshAgent::nextPosition() const {
  // The simulated point is the foot on the navmesh, so a foot at height 2 with an offset of 0.5
  // reads as 2.5.
  return runtime_->pos + glm::vec3(0, baseOffset, 0);
}
glm::vec3 NavMeshAgent::steeringTarget() const {
  return runtime_->steering;
}
float NavMeshAgent::remainingDistance() const {
  return runtime_->remaining;
}
bool NavMeshAgent::hasPath() const {
  return runtime_->has_path;
}
bool NavMeshAgent::isOnNavMesh() const {
  return runtime_->placed;
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return runtime_->status;
}
const NavMeshPath& NavMeshAgent::path() const {
  return runtime_->path;
}
bool NavMeshAgent::isStopped() const {
  return runtime_->stopped;
}
void NavMeshAgent::SetStopped(bool stopped) {
  runtime_->stopped = stopped;
}

}  // namespace engine
