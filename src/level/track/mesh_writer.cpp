/*
 * Grows one mesh by appending: corners go in first and hand back their index, then faces refer to
 * those indices, so a caller can share corners between faces or have a quad bring its own.
 */
#include "level/track/mesh_writer.h"

#include <glm/geometric.hpp>

namespace track {

std::uint32_t MeshWriter::Vertex(const glm::vec3& position, const glm::vec3& normal) {
  mesh_.vertices.push_back(position);
  mesh_.normals.push_back(normal);
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshWriter::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                          const glm::vec3& facing) {
  const glm::vec3& pa = mesh_.vertices[a];
  const glm::vec3 n = glm::cross(mesh_.vertices[b] - pa, mesh_.vertices[c] - pa);
  if (glm::dot(n, n) < 1e-12f) return;  // degenerate: nothing to draw or collide with
  // Corners may come in either order. For (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0),
  // so an upward `facing` swaps b and c.
  if (glm::dot(n, facing) < 0) std::swap(b, c);
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshWriter::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                      const glm::vec3& facing) {
  Triangle(a, b, c, facing);
  Triangle(a, c, d, facing);
}

void MeshWriter::FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                          const glm::vec3& d, const glm::vec3& normal) {
  const std::uint32_t ia = Vertex(a, normal), ib = Vertex(b, normal), ic = Vertex(c, normal),
                      id = Vertex(d, normal);
  Quad(ia, ib, ic, id, normal);
}

}  // namespace track
