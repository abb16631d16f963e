#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Below this speed (m/s) slips are measured against it, so a near-still wheel reads calm slips.
constexpr float kSlipFloor = 0.5f;

// Zero gives zero, so a wheel without slip gets no grip force.
float Sign(float x) {
  return x > 0.f ? 1.f : (x < 0.f ? -1.f : 0.f);
}

// fmod(degrees, 360), which is the angle itself inside one turn. Past it (a wheel spinning fast
// turns more than a turn a step) the whole turns are taken off in double: the quotient never
// rounds across a whole number and the difference is exact, so the bits are fmod's, with its
// sign of zero. Inside two turns (a wheel's angle passing a whole turn) one turn comes off:
// the difference of two floats within a factor of two of each other is exact. The call is only
// paid for angles no wheel reaches.
float WrapTurn(float degrees) {
  const float a = std::fabs(degrees);
  if (a < 360.f) return degrees;
  if (a < 720.f) {
    const float r = degrees > 0.f ? degrees - 360.f : degrees + 360.f;
    return r == 0.f ? std::copysign(0.f, degrees) : r;
  }
  if (a < 1048576.f) {
    const double d = degrees;
    const double r = d - static_cast<double>(static_cast<long long>(d / 360.0)) * 360.0;
    return r == 0.0 ? std::copysign(0.f, degrees) : static_cast<float>(r);
  }
  return std::fmod(degrees, 360.f);
}

}  // namespace

// Starts with the suspension fully extended, as in the air, until the first probe measures it.
void WheelCollider::OnEnable() {
  extension_ = suspensionDistance;
  FindBody();
  PhysicsSystem::Of(gameObject().world()).AddWheel(*this);
}

// The spin speed is kept, so a wheel enabled again goes on from it.
void WheelCollider::OnDisable() {
  if (auto* s = gameObject().world().GetSystem<PhysicsSystem>()) s->RemoveWheel(*this);
  grounded_ = false;
  hit_ = WheelHit{};
}

void WheelCollider::FindBody() {
  body_ = gameObject().GetComponentInParent<Rigidbody>();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) {
    hit = WheelHit{};
    return false;
  }
  // Probe leaves the collider out of hit_; it is looked up through the reference at the time of
  // the call.
  hit = hit_;
  hit.collider = ground_collider_.Get();
  return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = transform();
  position = t.TransformPoint(center) - t.Up() * extension_;
  // Spin is applied first and steer second, so the axle it turns about swings with the steering.
  rotation = t.Rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(glm::radians(spin_angle_), glm::vec3(1, 0, 0));
}

// The capacity is a change of spin speed in rad/s, not a torque. With a capacity of 2 a spin of -3
// becomes -1; with 5 it becomes 0.
void WheelCollider::ApplyBrake(float& omega, float capacity) const {
  // A brake only slows the wheel: it stops at zero rather than turning it backwards.
  if (capacity <= 0.f) return;
  omega = std::fabs(omega) <= capacity ? 0.f : omega - Sign(omega) * capacity;
}

bool WheelCollider::Probe(float dt) {
  const Transform& t = transform();
  Rigidbody* rb = body_.Get();
  PhysicsSystem* system = rb ? rb->State()->system : nullptr;
  up_ = glm::normalize(MountUp());
  origin_ = t.TransformPoint(center);
  ground_body_ = nullptr;
  ground_velocity_ = glm::vec3(0.f);
  const float reach = std::max(suspensionDistance, 0.f) + std::max(radius, 0.f);
  // The ray starts a wheel radius above the mount: a body pressed down onto the ground (a hard
  // landing, a crest taken flat out) leaves the mount at or under the surface, and a ray from
  // there would miss the ground the wheel still stands on.
  const float lift = std::max(radius, 0.f);
  RaycastHit h;
  const int mask = system ? system->CollisionMask(gameObject().Layer()) : 0;
  if (!system || reach <= 0.f ||
      !system->Raycast(origin_ + up_ * lift, -up_, reach + lift, mask,
                       QueryTriggerInteraction::Ignore, &h, rb)) {
    grounded_ = false;
    extension_ = std::max(suspensionDistance, 0.f);
    load_ = sprung_mass_ = 0.f;
    hit_ = WheelHit{};
    ground_collider_.Clear();
    return false;
  }
  grounded_ = true;
  h.distance -= lift;  // from the mount, as the suspension measures it
  extension_ = std::clamp(h.distance - radius, 0.f, std::max(suspensionDistance, 0.f));
  // Mostly the ground of the last step: its reference stays (taking a new one costs a count).
  if (ground_collider_.Get() != h.collider) ground_collider_ = h.collider;
  if (h.rigidbody && !h.rigidbody->IsKinematic()) ground_body_ = h.rigidbody;
  if (h.rigidbody) ground_velocity_ = h.rigidbody->GetPointVelocity(h.point);

  const glm::vec3 v = rb->GetPointVelocity(origin_) - ground_velocity_;
  const float compression_speed = -glm::dot(v, up_);
  const float rest = std::clamp(suspensionSpring.targetPosition, 0.f, 1.f) * suspensionDistance;
  const float force =
      suspensionSpring.spring * (rest - extension_) + suspensionSpring.damper * compression_speed;
  load_ = std::max(force, 0.f);
  const float g = glm::length(system->Gravity());
  sprung_mass_ = g > 0.f ? load_ / g : 0.f;

  hit_ = WheelHit{};
  hit_.point = h.point;
  hit_.normal = h.normal;
  hit_.force = load_;
  (void)dt;
  return true;
}

void WheelCollider::SpinFree(float dt) {
  const float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
  omega_ += (motorTorque - wheelDampingRate * omega_) * dt / inertia;
  ApplyBrake(omega_, std::max(brakeTorque, 0.f) * dt / inertia);
  spin_angle_ = WrapTurn(spin_angle_ + glm::degrees(omega_ * dt));
}

void WheelCollider::ApplyForces(float dt, int grounded_wheels) {
  Rigidbody* rb = body_.Get();
  if (!grounded_ || !rb || dt <= 0.f) {
    SpinFree(dt);
    return;
  }
  const glm::vec3 n = hit_.normal;
  if (steerAngle != steered_angle_) {  // most steps steer as the last one did
    steered_angle_ = steerAngle;
    steered_forward_ =
        glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
  }
  const glm::vec3 wheel_forward = transform().Rotation() * steered_forward_;
  glm::vec3 fwd = wheel_forward - n * glm::dot(wheel_forward, n);
  if (glm::dot(fwd, fwd) < 1e-12f) fwd = glm::cross(transform().Right(), n);
  fwd = glm::normalize(fwd);
  const glm::vec3 side = glm::normalize(glm::cross(n, fwd));

  const glm::vec3 v = rb->GetPointVelocity(hit_.point) - ground_velocity_;
  const float v_long = glm::dot(v, fwd);
  const float v_lat = glm::dot(v, side);

  // Spin: motor and bearing damping, then the brake.
  const float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
  omega_ += (motorTorque - wheelDampingRate * omega_) * dt / inertia;
  const float capacity = std::max(brakeTorque, 0.f) * dt / inertia;
  const float before_brake = std::fabs(omega_);
  ApplyBrake(omega_, capacity);
  const float leftover = omega_ == 0.f ? std::max(capacity - before_brake, 0.f) : 0.f;

  const float tread = omega_ * radius;
  const float forward_slip =
      (v_long - tread) / std::max({std::fabs(v_long), std::fabs(tread), kSlipFloor});
  const float sideways_slip = std::atan2(v_lat, std::max(std::fabs(v_long), kSlipFloor));

  float fx = -Sign(forward_slip) * forwardFriction.Evaluate(forward_slip) * load_;
  float fy = -Sign(sideways_slip) * sidewaysFriction.Evaluate(sideways_slip) * load_;
  // Friction circle: the two grips share one budget.
  const float px = forwardFriction.Peak() * load_;
  const float py = sidewaysFriction.Peak() * load_;
  if (px > 0.f && py > 0.f) {
    const float e = (fx / px) * (fx / px) + (fy / py) * (fy / py);
    if (e > 1.f) {
      const float k = 1.f / std::sqrt(e);
      fx *= k;
      fy *= k;
    }
  }

  // Never push the contact past standstill in one step: this is what holds a parked car still
  // and keeps low-speed grip from ringing.
  const float share = 1.f / float(std::max(grounded_wheels, 1));
  const glm::mat3& inv_inertia = rb->InverseInertiaWorld();
  const glm::vec3 arm = hit_.point - rb->WorldCenterOfMass();
  auto effective_mass = [&](const glm::vec3& dir) {
    const glm::vec3 axd = glm::cross(arm, dir);
    return share / (1.f / rb->Mass() + glm::dot(axd, inv_inertia * axd));
  };
  const float m_long = effective_mass(fwd);
  const float m_lat = effective_mass(side);
  const float fy_max = std::fabs(v_lat) * m_lat / dt;
  fy = std::clamp(fy, -fy_max, fy_max);
  const float r2_i = radius * radius / inertia;
  float sync = (tread - v_long) / (dt * (1.f / m_long + r2_i));
  bool locked = false;
  if (leftover > 0.f) {
    const float hold = -v_long * m_long / dt;
    if (std::fabs(hold) * radius * dt / inertia <= leftover) {
      sync = hold;
      locked = true;
    }
  }
  fx = std::clamp(fx, -std::fabs(sync), std::fabs(sync));

  omega_ -= fx * radius * dt / inertia;
  if (locked)
    omega_ = 0.f;
  else if (leftover > 0.f)
    ApplyBrake(omega_, leftover);
  spin_angle_ = WrapTurn(spin_angle_ + glm::degrees(omega_ * dt));

  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.forwardSlip = forward_slip;
  hit_.sidewaysSlip = sideways_slip;

  // The spring pushes along the suspension axis, the tyre along the ground.
  const glm::vec3 force = fwd * fx + side * fy + up_ * load_;
  const glm::vec3 at = hit_.point + up_ * forceAppPointDistance;
  rb->AddForceAtPosition(force, at);
  if (ground_body_) ground_body_->AddForceAtPosition(-force, hit_.point);
}

REGISTER_COMPONENT(WheelCollider)

}  // namespace engine
