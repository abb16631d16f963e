/*
 * Stores a sphere's centre and radius and hands them out unscaled as a ColliderShape; each setter
 * stores its value before calling ShapeChanged.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/assets/component_registry.h"

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& c) {
  center = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

REGISTER_COMPONENT(SphereCollider)

}  // namespace engine
