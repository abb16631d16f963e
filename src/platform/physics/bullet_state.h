#pragma once
// Engine-internal: the Bullet objects behind the physics components, and conversions. Only the
// physics layer's .cpp files include this header; game code never sees Bullet types.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/rigidbody.h"

namespace engine {
class Collider;
class PhysicsSystem;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

enum class OwnerKind : unsigned char { Body, Single, Controller };

// What a Bullet collision object stands for (its user pointer). A body's object holds all its
// solid colliders as compound children; every other collider has an object of its own.
struct Owner {
  OwnerKind kind = OwnerKind::Single;
  Rigidbody* body = nullptr;     // the body simulated, or the body a trigger moves with
  Collider* collider = nullptr;  // Single and Controller
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;  // moved by the solver
  bool mobile = false;   // on a body (any kind) or a controller: meets static triggers
};

struct ColliderState {
  PhysicsSystem* system = nullptr;
  Owner owner;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object; null while a compound child
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  // Which triangle edges are inside the surface: contacts there keep the face's normal.
  std::unique_ptr<btTriangleInfoMap> triangle_info;
  Rigidbody* body = nullptr;  // attached body (compound child or followed trigger)
  int child_index = -1;
  glm::vec3 offset{0.f};  // shape centre in the object's frame, scaled
  // Last state pushed to Bullet, to notice changes made through the transform.
  glm::vec3 pos{0.f};
  glm::quat rot{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  float shape_key[5] = {0.f, 0.f, 0.f, 0.f, 0.f};  // controller height, radius, centre
  // Transform pose version last compared with the above: equal means nothing moved since.
  unsigned long long pose_version = 0;
  bool watched = false;  // a static single: its transform bumps Transform::WatchedChanges()
  // Whether a component of the collider's object, or of its body's, overrides OnTriggerStay, as
  // of these component-list versions (the object's, the body object's); attaching resets it.
  unsigned long long stay_versions[2] = {~0ull, ~0ull};
  bool stay_receivers = false;
};

struct BodyState : BodyMotion {
  PhysicsSystem* system = nullptr;
  Owner owner;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<Collider*> children;  // solid colliders, in compound order
  glm::vec3 laid_out_com{0.f};
  glm::vec3 pos{0.f};  // last object pose written or pushed
  glm::quat rot{1.f, 0.f, 0.f, 0.f};
  unsigned long long synced_version = ~0ull;      // the object's pose version when last synced
  glm::vec3 pre_velocity{0.f}, pre_angular{0.f};  // at the start of the step
  bool move_position = false, move_rotation = false;
  glm::vec3 move_target_pos{0.f};
  glm::quat move_target_rot{1.f, 0.f, 0.f, 0.f};
  int grounded_wheels = 0;
};

}  // namespace engine::physics_detail
