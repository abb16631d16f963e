#include "platform/physics/mesh_collider.h"

#include "platform/assets/component_registry.h"

namespace engine {

void MeshCollider::SetMesh(SharedMesh mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
  convex = c;
  ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = mesh_;
  s.convex = convex;
  return s;
}

REGISTER_COMPONENT(MeshCollider)

}  // namespace engine
