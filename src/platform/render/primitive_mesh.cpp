/*
 * Builds the basic shapes as vertex and index lists. The Make functions add corners through
 * AddVertex and pass each triangle to AddTriangle with a rough outward direction, so they need not
 * work out the winding themselves. Shared runs a builder on first request and keeps the result,
 * which the public functions and Find hand out.
 */
#include "platform/render/primitive_mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {
namespace {

constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 16;

// Grows the three arrays together, so one index serves position, normal and texture coordinate.
std::uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Adds the triangle wound so that cross(b - a, c - a) points along `outward`; skips slivers.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                 const glm::vec3& outward) {
  // The cross product is twice the triangle's area long, so the limit drops areas below about
  // 5e-7. Swapping b and c reverses its direction.
  const glm::vec3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (glm::dot(n, n) < 1e-12f) return;
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A rectangle centred on `center` facing `normal`, `u` along its first side.
void AddFace(Mesh& m, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& u,
             float half_u, float half_v) {
  // `u` must be a unit vector at right angles to `normal`; `v` is then one too, and half_u and
  // half_v are true half sizes.
  const glm::vec3 v = glm::cross(normal, u);
  const glm::vec3 corner = center - u * half_u - v * half_v;
  const glm::vec3 su = u * (2 * half_u), sv = v * (2 * half_v);
  const std::uint32_t i0 = AddVertex(m, corner, normal, {0, 0});
  const std::uint32_t i1 = AddVertex(m, corner + su, normal, {1, 0});
  const std::uint32_t i2 = AddVertex(m, corner + su + sv, normal, {1, 1});
  const std::uint32_t i3 = AddVertex(m, corner + sv, normal, {0, 1});
  AddTriangle(m, i0, i1, i2, normal);
  AddTriangle(m, i0, i2, i3, normal);
}

Mesh MakeCube() {
  Mesh m;
  m.name = "Cube";
  const float h = 0.5f;
  // Corners are not shared between faces, since each face needs its own normal: 24 vertices for 12
  // triangles. On the four sides `u` is chosen so that `v` comes out as +y and textures stand
  // upright.
  AddFace(m, {h, 0, 0}, {1, 0, 0}, {0, 0, -1}, h, h);
  AddFace(m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, 1}, h, h);
  AddFace(m, {0, h, 0}, {0, 1, 0}, {1, 0, 0}, h, h);
  AddFace(m, {0, -h, 0}, {0, -1, 0}, {1, 0, 0}, h, h);
  AddFace(m, {0, 0, h}, {0, 0, 1}, {1, 0, 0}, h, h);
  AddFace(m, {0, 0, -h}, {0, 0, -1}, {-1, 0, 0}, h, h);
  return m;
}

Mesh MakeSphere() {
  Mesh m;
  m.name = "Sphere";
  const float r = 0.5f;
  // One column more than there are segments: the last repeats the first one's positions with u =
  // 1, so the texture does not run backwards across the seam.
  const int cols = kRoundSegments + 1;
  for (int i = 0; i <= kSphereRings; ++i) {
    const float theta = glm::pi<float>() * static_cast<float>(i) / kSphereRings;
    for (int j = 0; j < cols; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / kRoundSegments;
      const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
      AddVertex(
          m, n * r, n,
          {static_cast<float>(j) / kRoundSegments, 1.f - static_cast<float>(i) / kSphereRings});
    }
  }
  for (int i = 0; i < kSphereRings; ++i)
    for (int j = 0; j < kRoundSegments; ++j) {
      const auto a = static_cast<std::uint32_t>(i * cols + j);
      const auto b = a + static_cast<std::uint32_t>(cols);
      // The sphere is centred on the origin, so the sum of two opposite corners points outward. In
      // the first and last rows one edge of the cell shrinks to the pole, and AddTriangle drops
      // the empty half.
      const glm::vec3 out = m.vertices[a] + m.vertices[b + 1];
      AddTriangle(m, a, b, b + 1, out);
      AddTriangle(m, a, b + 1, a + 1, out);
    }
  return m;
}

Mesh MakeCylinder() {
  Mesh m;
  m.name = "Cylinder";
  const float r = 0.5f, h = 1.f;
  std::vector<glm::vec3> ring;
  for (int j = 0; j <= kRoundSegments; ++j) {
    const float phi = glm::two_pi<float>() * static_cast<float>(j) / kRoundSegments;
    // Unit directions, used both as side normals and, scaled by r, as positions.
    ring.emplace_back(std::cos(phi), 0.f, std::sin(phi));
  }
  // Sides.
  const auto side = static_cast<std::uint32_t>(m.vertices.size());
  for (int j = 0; j <= kRoundSegments; ++j) {
    const float u = static_cast<float>(j) / kRoundSegments;
    AddVertex(m, ring[j] * r + glm::vec3(0, -h, 0), ring[j], {u, 0});
    AddVertex(m, ring[j] * r + glm::vec3(0, h, 0), ring[j], {u, 1});
  }
  for (int j = 0; j < kRoundSegments; ++j) {
    // Each column holds a bottom and a top vertex, so a and a + 1 are this column and a + 2 and a
    // + 3 the next.
    const auto a = side + static_cast<std::uint32_t>(2 * j);
    const glm::vec3 out = ring[j] + ring[j + 1];
    AddTriangle(m, a, a + 1, a + 3, out);
    AddTriangle(m, a, a + 3, a + 2, out);
  }
  // Caps.
  for (const float y : {h, -h}) {
    // The caps repeat the rim vertices because their normals point along y, not outward as on the
    // sides.
    const glm::vec3 n(0, y > 0 ? 1.f : -1.f, 0);
    const std::uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int j = 0; j <= kRoundSegments; ++j)
      AddVertex(m, ring[j] * r + glm::vec3(0, y, 0), n,
                {0.5f + ring[j].x * 0.5f, 0.5f + ring[j].z * 0.5f});
    for (int j = 0; j < kRoundSegments; ++j)
      AddTriangle(m, center, first + static_cast<std::uint32_t>(j),
                  first + static_cast<std::uint32_t>(j + 1), n);
  }
  return m;
}

Mesh MakePlane() {
  Mesh m;
  m.name = "Plane";
  constexpr int kCells = 10;
  const float size = 10.f;
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) {
      const float u = static_cast<float>(j) / kCells, v = static_cast<float>(i) / kCells;
      AddVertex(m, {(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      // Rows hold 11 vertices, so cell i = 2, j = 3 starts at a = 25 and the row after it at b =
      // 36.
      const auto a = static_cast<std::uint32_t>(i * (kCells + 1) + j);
      const auto b = a + static_cast<std::uint32_t>(kCells + 1);
      AddTriangle(m, a, b, b + 1, {0, 1, 0});
      AddTriangle(m, a, b + 1, a + 1, {0, 1, 0});
    }
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  m.name = "Quad";
  AddFace(m, {0, 0, 0}, {0, 0, -1}, {-1, 0, 0}, 0.5f, 0.5f);
  return m;
}

template <Mesh (*Make)()>
SharedMesh Shared() {
  // Each builder gets its own instantiation and so its own static. The pointer must stay the same
  // on every call: the mesh codec writes a shape by name only if Find returns that very object.
  static const SharedMesh mesh = std::make_shared<const Mesh>(Make());
  return mesh;
}

}  // namespace

SharedMesh PrimitiveMesh::Cube() {
  return Shared<MakeCube>();
}
SharedMesh PrimitiveMesh::Sphere() {
  return Shared<MakeSphere>();
}
SharedMesh PrimitiveMesh::Cylinder() {
  return Shared<MakeCylinder>();
}
SharedMesh PrimitiveMesh::Plane() {
  return Shared<MakePlane>();
}
SharedMesh PrimitiveMesh::Quad() {
  return Shared<MakeQuad>();
}

// The names must equal those set by the builders, as the codec looks a mesh up by its own name. On
// nullptr its Read goes on to try a mesh file.
SharedMesh PrimitiveMesh::Find(std::string_view name) {
  if (name == "Cube") return Cube();
  if (name == "Sphere") return Sphere();
  if (name == "Cylinder") return Cylinder();
  if (name == "Plane") return Plane();
  if (name == "Quad") return Quad();
  return nullptr;
}

}  // namespace engine
