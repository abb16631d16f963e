/*
 * Keeps a line's point list within range and turns it into world-space points and an enclosing
 * box. Indexed access logs and falls back rather than touching memory outside the vector. The box
 * is built on WorldPositions(), so both follow the same choice between world and local points.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

REGISTER_COMPONENT(LineRenderer)

void LineRenderer::SetPositionCount(int count) {
  // Clamping comes before the cast, which would turn -1 into a huge unsigned size.
  positions.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.f));
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Errorf("LineRenderer on '{}': position {} out of range (count {})", transform().Path(),
                index, positionCount());
    return glm::vec3(0.f);
  }
  return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Errorf("LineRenderer on '{}': position {} out of range (count {})", transform().Path(),
                index, positionCount());
    return;
  }
  positions[static_cast<std::size_t>(index)] = position;
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<glm::vec3> out;
  out.reserve(positions.size());
  for (const glm::vec3& p : positions) out.push_back(transform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  const std::vector<glm::vec3> points = WorldPositions();
  if (points.empty()) {
    // With no points the box shrinks to the object's position; front() below needs at least one
    // point.
    const glm::vec3 p = transform().Position();
    return {p, p};
  }
  Bounds b{points.front(), points.front()};
  for (const glm::vec3& p : points) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // Half the wider end, by magnitude: widths 1 and -3 pad each side by 1.5.
  const float pad = std::max(std::fabs(startWidth), std::fabs(endWidth)) * 0.5f;
  b.min -= glm::vec3(pad);
  b.max += glm::vec3(pad);
  return b;
}

}  // namespace engine
