#include "platform/render/trail_renderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

REGISTER_COMPONENT(TrailRenderer)

glm::vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
  return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // A trail switched back on starts where the object is now, not where it was hidden.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  // Only a picture needs the points: until something draws the world (the render system then
  // brings every left component back), the frames pass the trail over.
  if (!RenderSystem::IsDrawn(gameObject().world())) {
    points_.clear();
    LeavePhase(kLateUpdate);
    return;
  }
  const double now = gameObject().world().clock().time();
  std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
  if (!emitting || time <= 0) return;
  const glm::vec3 here = transform().Position();
  if (points_.empty() ||
      glm::distance(points_.back().position, here) >= std::max(minVertexDistance, 0.f))
    points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
  if (points_.empty()) {
    const glm::vec3 p = transform().Position();
    return {p, p};
  }
  Bounds b{points_.front().position, points_.front().position};
  for (const Point& p : points_) {
    b.min = glm::min(b.min, p.position);
    b.max = glm::max(b.max, p.position);
  }
  // Half the wider end: widths 1 and 0.4 pad each side by 0.5.
  const float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  b.min -= glm::vec3(pad);
  b.max += glm::vec3(pad);
  return b;
}

}  // namespace engine
