#pragma once
// Base of every collider. A collider under an object with a Rigidbody (on the same object or a
// parent) moves with that body; without one it is static geometry (the road, walls, props).
// Triggers report overlaps (OnTriggerEnter/Stay/Exit) instead of colliding; static geometry and
// triggers that an object moves through its transform should carry a kinematic Rigidbody to
// meet other static colliders, as nothing is reported between two static colliders.

#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/mesh.h"
#include "platform/physics/physic_material.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

namespace physics_detail {
struct ColliderState;
}

// The geometry a collider describes, in its object's local frame (before scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};  // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.f;   // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  SharedMesh mesh;      // mesh
  bool convex = false;  // mesh
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool trigger);

  // The collider's own material, or empty for the default (friction 0.6, no bounce).
  const std::optional<PhysicMaterial>& Material() const { return material; }
  void SetMaterial(const PhysicMaterial& m);
  void ClearMaterial();

  // World-space box around the collider; empty (zero size at the object) while disabled.
  Bounds bounds() const;
  // The body this collider moves with, or null for static geometry.
  Rigidbody* attachedRigidbody() const;
  // Point on the collider nearest to `point` (the point itself when inside); boxes, spheres and
  // capsules exactly, meshes by their bounds.
  glm::vec3 ClosestPoint(const glm::vec3& point) const;

  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  RECORD_FIELDS(isTrigger, material)

  // Engine internals.
  physics_detail::ColliderState* State() const { return state_.get(); }
  // Rebuilds the shape after a geometry change. A body's colliders keep the place they had in
  // the body when it formed: call this after moving one relative to its body.
  void ShapeChanged();

 protected:
  bool isTrigger = false;
  std::optional<PhysicMaterial> material;

 private:
  friend class PhysicsSystem;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace engine
