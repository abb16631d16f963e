/*
 * A box collider whose setters store the new value before calling ShapeChanged, and whose Shape
 * packs the current centre and size into a description.
 */
#include "platform/physics/box_collider.h"

#include "platform/assets/component_registry.h"

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& c) {
  center = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  size = s;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

REGISTER_COMPONENT(BoxCollider)

}  // namespace engine
