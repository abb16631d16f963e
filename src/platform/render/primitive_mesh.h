#pragma once
// The built-in shapes, made in code with the engine's usual sizes: a unit cube, a sphere of
// diameter 1, a cylinder of diameter 1 and height 2, a 10 x 10 plane facing up and a unit quad
// facing -z (seen from a camera looking along +z). All are centred on the origin, have normals and
// texture coordinates, and wind counter-clockwise seen from outside: cross(b - a, c - a) of each
// triangle points outward. Each is made once and shared.

#include <string_view>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it

#include "platform/core/mesh.h"

namespace engine {

class PrimitiveMesh {
 public:
  static SharedMesh Cube();
  static SharedMesh Sphere();
  static SharedMesh Cylinder();
  static SharedMesh Plane();
  static SharedMesh Quad();
  // By name: "Cube", "Sphere", "Cylinder", "Plane", "Quad"; nullptr for any other.
  static SharedMesh Find(std::string_view name);
};

}  // namespace engine
