#pragma once
// Appends vertices and triangles to an engine::Mesh, winding each face so that
// cross(b - a, c - a) points along the normal it is meant to have.

#include <cstdint>
#include <string>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it
#include <glm/vec3.hpp>

#include "platform/core/mesh.h"

namespace track {

class MeshWriter {
 public:
  explicit MeshWriter(std::string name) { mesh_.name = std::move(name); }

  std::uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal);
  // One triangle over existing vertices, turned to face `facing`.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& facing);
  // The quad a-b-c-d (in order around it) as two triangles facing `facing`.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
            const glm::vec3& facing);
  // A flat quad with its own four vertices.
  void FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                const glm::vec3& normal);

  const engine::Mesh& mesh() const { return mesh_; }
  engine::Mesh Take() { return std::move(mesh_); }

 private:
  engine::Mesh mesh_;
};

}  // namespace track
