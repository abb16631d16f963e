#pragma once
// A trail behind a moving object (light trails, shell trails): while emitting, a point is added
// whenever the object has moved `minVertexDistance` since the last one, and points older than
// `time` seconds of game time fade out. A time of 0 keeps no trail.

#include <glm/vec3.hpp>

#include <vector>

#include "platform/render/gradient.h"
#include "platform/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 5.f;
  bool emitting = true;
  float minVertexDistance = 0.1f;
  float startWidth = 1.f;
  float endWidth = 1.f;
  Gradient colorGradient;
  RECORD_FIELDS_WITH_BASE(Renderer, time, emitting, minVertexDistance, startWidth, endWidth,
                          colorGradient)

  struct Point {
    glm::vec3 position;
    double born;  // game time
  };

  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  // Oldest first.
  const std::vector<Point>& points() const { return points_; }
  glm::vec3 GetPosition(int index) const;

  Color startColor() const { return colorGradient.Evaluate(0.f); }
  Color endColor() const { return colorGradient.Evaluate(1.f); }
  void SetStartColor(const Color& c) { colorGradient.SetStartColor(c); }
  void SetEndColor(const Color& c) { colorGradient.SetEndColor(c); }

  Bounds bounds() const override;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace engine
