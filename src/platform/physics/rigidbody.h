#pragma once
// A simulated body. Its colliders are those on its object and children (down to the next body).
// Forces and impulses add up and act in the next fixed step: velocity += forces / mass * dt
// (+ gravity), then drag (v <- v / (1 + drag * dt)), then contacts are solved. Moving the
// object's transform teleports the body; a kinematic body follows its transform (or
// MovePosition/MoveRotation) and pushes dynamic bodies without being pushed. The collision
// matrix sees a body by its own object's layer; queries see each of its colliders by theirs.

#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_types.h"

namespace engine {

class PhysicsSystem;

namespace physics_detail {
// What of a body's state the game reads many times a step, so read inline.
struct BodyMotion {
  glm::vec3 velocity{0.f}, angular{0.f};  // between steps
  // The simulated body's centre of mass (x, y, z) while the body is in a physics system.
  const float* world_com = nullptr;
  glm::vec3 inv_inertia_local{1.f};  // principal moments, inverted
  // The world inverse inertia last worked out, and the pose version and moments it was worked
  // out from: every wheel of a body asks for it each step while the body stands still.
  glm::mat3 inertia_world{0.f};
  glm::vec3 inertia_world_local{0.f};
  unsigned long long inertia_world_pose = ~0ull;
};
struct BodyState;
}  // namespace physics_detail

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return mass; }
  void SetMass(float m);  // kept above 1e-7
  float Drag() const { return drag; }
  void SetDrag(float d) { drag = d; }
  float AngularDrag() const { return angularDrag; }
  void SetAngularDrag(float d) { angularDrag = d; }
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool g) { useGravity = g; }
  bool IsKinematic() const { return isKinematic; }
  void SetKinematic(bool k);
  int Constraints() const { return constraints; }
  void SetConstraints(int c);
  float MaxAngularVelocity() const { return maxAngularVelocity; }
  void SetMaxAngularVelocity(float w) { maxAngularVelocity = w; }
  CollisionDetectionMode DetectionMode() const { return collisionDetectionMode; }
  void SetDetectionMode(CollisionDetectionMode m);
  RigidbodyInterpolation Interpolation() const { return interpolation; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation = i; }

  // Centre of mass in the object's local frame; may move every step (the car's COM assist).
  glm::vec3 CenterOfMass() const { return centerOfMass; }
  void SetCenterOfMass(const glm::vec3& local);
  glm::vec3 WorldCenterOfMass() const {
    if (const float* c = motion_->world_com) return {c[0], c[1], c[2]};
    return PlacedCenterOfMass();
  }
  // Principal moments about the centre of mass (from the colliders' bounds).
  glm::vec3 InertiaTensor() const;

  glm::vec3 Velocity() const { return motion_->velocity; }
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const { return motion_->angular; }  // rad/s, world axes
  void SetAngularVelocity(const glm::vec3& w);
  // Velocity of a world point moving with the body.
  glm::vec3 GetPointVelocity(const glm::vec3& world_point) const {
    return motion_->velocity + glm::cross(motion_->angular, world_point - WorldCenterOfMass());
  }
  glm::vec3 GetRelativePointVelocity(const glm::vec3& local_point) const;

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  // Kinematic: moves there during the next step (with the matching velocity). Dynamic: placed
  // there at the next step, keeping its velocity.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& local_f, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& world_point,
                          ForceMode mode = ForceMode::Force);
  // Forces at points (ForceMode::Force), added one after another as AddForceAtPosition would.
  void AddForcesAtPositions(const glm::vec3* forces, const glm::vec3* world_points, int count);
  void AddTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& local_t, ForceMode mode = ForceMode::Force);

  // A body at rest sleeps (it is not simulated) until touched, pushed or given a velocity.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  RECORD_FIELDS(mass, drag, angularDrag, useGravity, isKinematic, constraints, centerOfMass,
                maxAngularVelocity, collisionDetectionMode, interpolation)

  // Engine internals.
  physics_detail::BodyState* State() const { return state_.get(); }
  // Mass a push along `dir` at `world_point` meets (body mass and turning inertia together).
  float EffectiveMass(const glm::vec3& world_point, const glm::vec3& dir) const;
  // Zero for a kinematic body. Kept until the pose or the mass moves.
  const glm::mat3& InverseInertiaWorld() const {
    const physics_detail::BodyMotion& m = *motion_;
    if (!isKinematic && m.inertia_world_pose == transform().PoseVersion() &&
        m.inv_inertia_local == m.inertia_world_local)
      return m.inertia_world;
    return WorkOutInverseInertiaWorld();
  }

 private:
  friend class PhysicsSystem;
  void Accumulate(const glm::vec3& linear, const glm::vec3& angular, ForceMode mode);
  // Wakes a sleeping body when `pushed` (callers have passed over kinematic ones; see WakeUp).
  inline void WakeIfPushed(bool pushed);
  // The centre of mass where the object stands, for a body outside a physics system.
  glm::vec3 PlacedCenterOfMass() const;
  const glm::mat3& WorkOutInverseInertiaWorld() const;

  float mass = 1.f;
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  glm::vec3 centerOfMass{0.f};
  float maxAngularVelocity = 7.f;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

  // Pending for the next step.
  glm::vec3 force_{0.f}, torque_{0.f};               // continuous (N, N*m)
  glm::vec3 impulse_{0.f}, angular_impulse_{0.f};    // instant (N*s, N*m*s)
  glm::vec3 accel_{0.f}, angular_accel_{0.f};        // mass-independent continuous
  glm::vec3 vel_change_{0.f}, ang_vel_change_{0.f};  // mass-independent instant

  std::unique_ptr<physics_detail::BodyState> state_;
  physics_detail::BodyMotion* motion_;  // the same object as state_
};

}  // namespace engine
