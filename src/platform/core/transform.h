#pragma once
// Position, rotation and scale of a game object, relative to its parent. World values are cached
// and recomputed when an ancestor moves. Euler angles follow the engine's convention: degrees,
// applied Z, then X, then Y, read back in 0..360.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool keep_world_pose = true);
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int index) const;
  // Descendant by "A/B/C" names, or nullptr.
  Transform* Find(std::string_view path) const;
  Transform* Root();
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  // Full path from the root, "Root/Child/Leaf".
  std::string Path() const;

  // Local pose.
  const glm::vec3& LocalPosition() const { return local_position_; }
  const glm::quat& LocalRotation() const { return local_rotation_; }
  const glm::vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const { return EulerFromQuat(local_rotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  void SetLocalPose(const glm::vec3& p, const glm::quat& q);

  // World pose.
  glm::vec3 Position() const {
    Update();
    return world_position_;
  }
  glm::quat Rotation() const {
    Update();
    if (!rotation_current_) RecomputeRotation();
    return world_rotation_;
  }
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPose(const glm::vec3& p, const glm::quat& q);
  glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  float Yaw() const { return YawFromQuat(Rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  void SetForward(const glm::vec3& forward);

  const glm::mat4& LocalToWorld() const {
    Update();
    return world_matrix_;
  }
  // Changes each time the world pose is worked out again, so caches of anything derived from it
  // (bounds, physics poses) can tell in one compare whether the object or an ancestor moved.
  unsigned long long PoseVersion() const {
    Update();
    return pose_version_;
  }
  // Watched transforms (static colliders) bump WatchedChanges() whenever they or an ancestor
  // change, so a cache over many still objects can tell in one compare that none of them moved.
  void AddWatch() const;
  void RemoveWatch() const;
  static unsigned long long WatchedChanges() { return watched_changes_; }
  // Kept until the pose is worked out again: several children placed under one parent in a frame
  // (a car's wheels) share one inversion.
  const glm::mat4& WorldToLocal() const {
    Update();
    if (inverse_version_ != pose_version_) {
      world_inverse_ = glm::inverse(world_matrix_);
      inverse_version_ = pose_version_;
    }
    return world_inverse_;
  }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return InverseRotation() * d; }
  // The inverse of Rotation(), kept until the pose is worked out again: a car asks for its local
  // velocity several times a step.
  const glm::quat& InverseRotation() const {
    if (inverse_rotation_version_ != PoseVersion()) {
      world_inverse_rotation_ = glm::inverse(Rotation());
      inverse_rotation_version_ = pose_version_;
    }
    return world_inverse_rotation_;
  }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& euler_degrees, Space space = Space::Self);
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  // Euler conversions in the engine's Z-X-Y order, degrees, results in 0..360.
  static glm::quat QuatFromEuler(const glm::vec3& degrees);
  static glm::vec3 EulerFromQuat(const glm::quat& q);
  // EulerFromQuat(q).y, without working out the other two.
  static float YawFromQuat(const glm::quat& q);
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  // The local pose changed: the world pose, and the local matrix kept for it, are out of date.
  void LocalChanged();
  // Inline so reading a clean pose (the common case) costs one test, not a call.
  void Update() const {
    if (dirty_) Recompute();
  }
  void Recompute() const;
  // A child's world rotation waits until something asks for it: most children carried by a
  // moving parent (meshes, colliders, effects) are only asked where they are.
  void RecomputeRotation() const;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 local_position_{0.f};
  glm::quat local_rotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 local_scale_{1.f};

  mutable bool dirty_ = true;
  mutable bool local_current_ = false;
  mutable glm::mat4 local_matrix_{1.f};
  mutable int watchers_ = 0;
  static inline unsigned long long watched_changes_ = 0;
  mutable unsigned long long pose_version_ = 0;
  mutable glm::mat4 world_matrix_{1.f};
  mutable unsigned long long inverse_version_ = ~0ull;
  mutable glm::mat4 world_inverse_{1.f};
  mutable glm::vec3 world_position_{0.f};
  mutable glm::quat world_rotation_{1.f, 0.f, 0.f, 0.f};
  mutable bool rotation_current_ = true;
  mutable unsigned long long inverse_rotation_version_ = ~0ull;
  mutable glm::quat world_inverse_rotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
