/*
 * Resets the output, then forwards each query to the current world's NavSystem; the early reset
 * means a missing world or system leaves an empty result and false, never answers from an earlier
 * call.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/core/world.h"
#include "platform/nav/nav_system.h"

namespace engine {

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                            NavMeshPath& path) {
  path.ClearCorners();
  NavSystem* nav = NavSystem::Find(World::Current());
  return nav && nav->CalculatePath(from, to, areaMask, path);
}

bool NavMesh::SamplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  hit = NavMeshHit{};
  NavSystem* nav = NavSystem::Find(World::Current());
  return nav && nav->SamplePosition(position, hit, maxDistance, areaMask);
}

}  // namespace engine
