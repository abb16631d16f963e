#pragma once
// A triangle mesh a navmesh is baked from, placed in the world.

#include <glm/mat4x4.hpp>

#include <glm/common.hpp>  // mesh.h uses glm::min/max without including it

#include "platform/core/mesh.h"

namespace engine {

// Area ids: 0 is plain walkable ground, 1 blocks (rasterised as an obstacle, never walkable),
// 2..15 are walkable areas a query can include or leave out through its area mask (bit = 1 << id).
enum NavArea : int { kNavAreaWalkable = 0, kNavAreaNotWalkable = 1, kNavAreaCount = 16 };

struct NavBuildSource {
  SharedMesh mesh;
  glm::mat4 localToWorld{1.f};
  int area = kNavAreaWalkable;
};

}  // namespace engine
