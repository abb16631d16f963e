/*
 * Holds a shared mesh and its convex flag; setters store first, then ShapeChanged makes a
 * registered collider rebuild from what Shape returns.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/assets/component_registry.h"

namespace engine {

void MeshCollider::SetMesh(SharedMesh mesh) {
  sharedMesh = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
  convex = c;
  ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = sharedMesh;
  s.convex = convex;
  return s;
}

REGISTER_COMPONENT(MeshCollider)

}  // namespace engine
