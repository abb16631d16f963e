#pragma once
// A ray-cast wheel on the Rigidbody of its object or a parent. Each fixed step, before the body
// is integrated, it casts a ray down its object's local -Y from `center` (the wheel centre at
// full compression) over suspensionDistance + radius, pushes the body up with the spring and
// damper, spins the wheel from motor, brake and tyre torques, and applies the tyre's forward and
// sideways grip (friction curves times load, limited by a friction circle) at the contact.
// Grip never pushes a contact past standstill within one step, so a parked car holds still.
// Parameters are plain fields read each step; the rest is the result of the last step.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_friction_curve.h"
#include "platform/physics/wheel_hit.h"

namespace engine {

class Rigidbody;
class Collider;
class PhysicsSystem;

class WheelCollider : public Component {
 public:
  // Authored.
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  float mass = 20.f;  // spin inertia: 0.5 * mass * radius^2
  float wheelDampingRate = 0.25f;
  // Forces act this far above the contact, along the suspension (0: at the ground).
  float forceAppPointDistance = 0.f;
  WheelFrictionCurve forwardFriction = WheelFrictionCurve::DefaultForward();
  WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::DefaultSideways();
  // Driven each step by the game.
  float motorTorque = 0.f;  // N*m, positive drives forward
  float brakeTorque = 0.f;  // N*m, >= 0; never reverses the spin
  float steerAngle = 0.f;   // degrees about the wheel's up, positive turns right

  RECORD_FIELDS(center, radius, suspensionDistance, suspensionSpring, mass, wheelDampingRate,
                forceAppPointDistance, forwardFriction, sidewaysFriction, motorTorque, brakeTorque,
                steerAngle)

  bool isGrounded() const { return grounded_; }
  float rpm() const { return omega_ * 60.f / 6.28318530718f; }
  // Spin speed in rad/s (positive rolls forward).
  float AngularSpeed() const { return omega_; }
  // Ground contact of the last step; false (hit cleared) in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Wheel centre and rotation (steer and spin) for the wheel model.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  // Current extension of the suspension, 0 (compressed) to suspensionDistance.
  float Extension() const { return extension_; }
  float SprungMass() const { return sprung_mass_; }
  // The mount's up (its object's, unnormalised) for the pose it stands in: the car's anti-roll
  // bars and the probe both ask for it each step, mostly in the same pose.
  glm::vec3 MountUp() const {
    const Transform& t = transform();
    const unsigned long long pose = t.PoseVersion();
    if (pose != mount_up_pose_) {
      mount_up_ = t.Up();
      mount_up_pose_ = pose;
    }
    return mount_up_;
  }
  Rigidbody* attachedRigidbody() const { return body_.Get(); }

  void OnEnable() override;
  void OnDisable() override;

  // Engine internals, called by the physics system in its fixed step.
  // Casts the ray and sets contact and load; true when grounded.
  bool Probe(float dt);
  // Applies suspension and tyre forces; `grounded_wheels` share the body's mass.
  void ApplyForces(float dt, int grounded_wheels);
  // Spins the wheel without ground (body asleep, kinematic or no body).
  void SpinFree(float dt);
  void FindBody();

 private:
  friend class PhysicsSystem;
  void ApplyBrake(float& omega, float capacity) const;

  Ref<Rigidbody> body_;
  Ref<Collider> ground_collider_;
  bool grounded_ = false;
  WheelHit hit_;
  float omega_ = 0.f;
  float spin_angle_ = 0.f;  // degrees, for the pose
  float extension_ = 0.f;
  float sprung_mass_ = 0.f;
  float load_ = 0.f;
  glm::vec3 origin_{0.f};
  glm::vec3 up_{0.f, 1.f, 0.f};
  glm::vec3 ground_velocity_{0.f};
  Rigidbody* ground_body_ = nullptr;  // this step only
  // The wheel's forward in the body frame for steered_angle_ (a NaN angle is worked out anew).
  float steered_angle_ = 0.f;
  glm::vec3 steered_forward_{0.f, 0.f, 1.f};
  mutable glm::vec3 mount_up_{0.f, 1.f, 0.f};
  mutable unsigned long long mount_up_pose_ = ~0ull;
};

}  // namespace engine
