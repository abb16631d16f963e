#pragma once
// The result of a navmesh point query (NavMesh::SamplePosition).

#include <glm/vec3.hpp>

namespace engine {

struct NavMeshHit {
  glm::vec3 position{0.f};
  float distance = 0.f;
  int mask = 0;  // area bit of the polygon found
  bool hit = false;
};

}  // namespace engine
