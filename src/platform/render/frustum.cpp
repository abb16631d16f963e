/*
 * Extracts a view volume's planes from a matrix and tests points against them.
 */
#include "platform/render/frustum.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

namespace engine {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2),
                  r3 = glm::row(m, 3);
  Frustum f;
  // Clip space keeps -w <= x <= w, so r3 + r0 is 0 or more right of the left plane; y and z follow
  // suit.
  f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : f.planes_) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::Contains(const glm::vec3& point) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), point) + p.w < 0) return false;
  return true;
}

}  // namespace engine
