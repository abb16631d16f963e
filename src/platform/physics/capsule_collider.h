#pragma once
// A capsule along one local axis (`direction`: 0 x, 1 y, 2 z); `height` is end to end, at least
// twice the radius.

#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center; }
  float Radius() const { return radius; }
  float Height() const { return height; }
  int Direction() const { return direction; }
  void SetCenter(const glm::vec3& c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  ColliderShape Shape() const override;

  RECORD_FIELDS_WITH_BASE(Collider, center, radius, height, direction)

 private:
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;
};

}  // namespace engine
