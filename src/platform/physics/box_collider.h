#pragma once
// A box: `center` and `size` in the object's local frame, scaled by the object's scale.

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center; }
  const glm::vec3& Size() const { return size; }
  void SetCenter(const glm::vec3& c);
  void SetSize(const glm::vec3& s);
  ColliderShape Shape() const override;

  RECORD_FIELDS_WITH_BASE(Collider, center, size)

 private:
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
};

}  // namespace engine
