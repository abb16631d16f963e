#pragma once
// A sphere: `center` and `radius` in the object's local frame; the radius scales by the largest
// axis of the object's scale.

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center; }
  float Radius() const { return radius; }
  void SetCenter(const glm::vec3& c);
  void SetRadius(float r);
  ColliderShape Shape() const override;

  RECORD_FIELDS_WITH_BASE(Collider, center, radius)

 private:
  glm::vec3 center{0.f};
  float radius = 0.5f;
};

}  // namespace engine
