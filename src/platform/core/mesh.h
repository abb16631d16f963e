#pragma once
// Triangle mesh data shared by rendering, mesh colliders and navmesh building. Loaded meshes are
// shared read-only through std::shared_ptr; components hold the pointer, never copy the arrays.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{0.f}, max{0.f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

struct Mesh {
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;      // empty or one per vertex
  std::vector<glm::vec2> uvs;          // empty or one per vertex
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  std::size_t TriangleCount() const { return indices.size() / 3; }
  Bounds ComputeBounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    b.min = b.max = vertices.front();
    for (const glm::vec3& v : vertices) {
      b.min = glm::min(b.min, v);
      b.max = glm::max(b.max, v);
    }
    return b;
  }
};

using SharedMesh = std::shared_ptr<const Mesh>;

}  // namespace engine
