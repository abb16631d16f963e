/*
 * Holds a capsule's dimensions as given, without range checks: a setter writes its field first and
 * then calls ShapeChanged, because a registered collider is rebuilt at once and reads the new
 * value back through Shape.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/assets/component_registry.h"

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  center = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction = axis;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

REGISTER_COMPONENT(CapsuleCollider)

}  // namespace engine
