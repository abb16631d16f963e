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
  // True when any part of the box may be inside (boxes across a corner count as inside). Inline:
  // the render system tests every renderer's box with it each frame.
  bool Intersects(const Bounds& box) const {
    for (const glm::vec4& p : planes_)
      if (FarValue(p, box) < 0) return false;
    return true;
  }
  // The plane's value at the box's corner farthest along its normal: below 0, the whole box lies
  // behind the plane. The render system's grouped test relies on this one way of summing.
  static float FarValue(const glm::vec4& p, const Bounds& box) {
    const float x = p.x >= 0 ? box.max.x : box.min.x;
    const float y = p.y >= 0 ? box.max.y : box.min.y;
    const float z = p.z >= 0 ? box.max.z : box.min.z;
    return p.x * x + p.y * y + p.z * z + p.w;
  }
  // The same at the nearest corner: 0 or more, the whole box lies in front.
  static float NearValue(const glm::vec4& p, const Bounds& box) {
    const float x = p.x >= 0 ? box.min.x : box.max.x;
    const float y = p.y >= 0 ? box.min.y : box.max.y;
    const float z = p.z >= 0 ? box.min.z : box.max.z;
    return p.x * x + p.y * y + p.z * z + p.w;
  }

  // left, right, bottom, top, near, far; (normal, d) with dot(normal, p) + d >= 0 inside.
  const std::array<glm::vec4, 6>& planes() const { return planes_; }

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
