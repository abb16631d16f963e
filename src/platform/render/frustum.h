#pragma once
// The six planes of a camera's view volume, for culling boxes and points.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it

#include "platform/core/mesh.h"

namespace engine {

class Frustum {
 public:
  // From a projection × view matrix with depth in -1..1 (OpenGL clip space).
  static Frustum FromMatrix(const glm::mat4& view_projection);

  bool Contains(const glm::vec3& point) const;
  // True when any part of the box may be inside (boxes across a corner count as inside).
  bool Intersects(const Bounds& box) const;

  // left, right, bottom, top, near, far; (normal, d) with dot(normal, p) + d >= 0 inside.
  const std::array<glm::vec4, 6>& planes() const { return planes_; }

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
