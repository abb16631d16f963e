#pragma once
// A line through a list of points (route lines, the minimap path), with a width that runs from
// start to end and a colour gradient along it. Points are in world space unless useWorldSpace is
// off, when they move with the object.

#include <glm/vec3.hpp>

#include <vector>

#include "platform/render/gradient.h"
#include "platform/render/named_enum_codec.h"
#include "platform/render/renderer.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::LineTextureMode, "Stretch", "Tile")

namespace engine {

class LineRenderer : public Renderer {
 public:
  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.f;
  float endWidth = 1.f;
  Gradient colorGradient;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  RECORD_FIELDS_WITH_BASE(Renderer, positions, useWorldSpace, loop, startWidth, endWidth,
                          colorGradient, textureMode)

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Growing adds points at the origin; shrinking drops the last points.
  void SetPositionCount(int count);
  // An index out of range is a logged error (reads give the origin).
  glm::vec3 GetPosition(int index) const;
  void SetPosition(int index, const glm::vec3& position);
  void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
  const std::vector<glm::vec3>& GetPositions() const { return positions; }

  // The gradient's two ends.
  Color startColor() const { return colorGradient.Evaluate(0.f); }
  Color endColor() const { return colorGradient.Evaluate(1.f); }
  void SetStartColor(const Color& c) { colorGradient.SetStartColor(c); }
  void SetEndColor(const Color& c) { colorGradient.SetEndColor(c); }
  void SetWidth(float width) { startWidth = endWidth = width; }

  // Points as drawn, in world space.
  std::vector<glm::vec3> WorldPositions() const;
  Bounds bounds() const override;
};

}  // namespace engine
