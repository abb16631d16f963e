/*
 * Carries a body's settings and motion between game code and the physics system. Setters store
 * their value, and those for mass, kinematic state, constraints and detection mode also tell the
 * system while the body belongs to one. Velocities go straight into the shared state, whereas
 * pushes are only summed here, by mode, and change no velocity themselves. Pose is read from and
 * written to the transform. Kinematic bodies ignore velocities and pushes, and a sleeping body
 * wakes only for a nonzero one.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/glm_exact_simd.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/physics_system.h"

namespace engine {

using glm_exact::Multiply;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// The inline centre of mass reads Bullet's origin as three floats.
static_assert(sizeof(btScalar) == sizeof(float));

// motion_ points into the object state_ owns, so state_ has to be initialised first, and replacing
// that object would leave motion_ dangling.
Rigidbody::Rigidbody()
    : state_(std::make_unique<physics_detail::BodyState>()), motion_(state_.get()) {}
// Defined here because a unique_ptr can delete BodyState only where that type is complete.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  PhysicsSystem::Of(gameObject().world()).AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Uses the system the body was added to rather than looking it up again; with none there is
  // nothing to leave.
  if (state_->system) state_->system->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
  // The floor keeps 1 / mass finite: a mass of 0 is stored as 1e-7, giving an inverse of about
  // 1e7.
  mass = std::max(m, 1e-7f);
  if (state_->system) state_->system->BodyMassChanged(*this);
}

void Rigidbody::SetKinematic(bool k) {
  if (k == isKinematic) return;
  isKinematic = k;
  if (k) {
    // Written directly, since SetVelocity and SetAngularVelocity already return early now that
    // isKinematic is set. Clearing both keeps old motion from resuming when the body turns dynamic
    // again.
    state_->velocity = state_->angular = glm::vec3(0.f);
  }
  if (state_->system) state_->system->BodyChanged(*this);
}

void Rigidbody::SetConstraints(int c) {
  constraints = c;
  if (state_->system) state_->system->BodyChanged(*this);
}

void Rigidbody::SetDetectionMode(CollisionDetectionMode m) {
  collisionDetectionMode = m;
  if (state_->system) state_->system->BodyChanged(*this);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  centerOfMass = local;
}

// Worked out from the transform's current pose, with no scale applied. At position (10, 0, 0),
// turned 90 degrees about y, a local centre of (1, 0, 0) lands at (10, 0, -1).
glm::vec3 Rigidbody::PlacedCenterOfMass() const {
  return transform().Position() + transform().Rotation() * centerOfMass;
}

// The state keeps inverses, where 0 means the axis cannot be turned. That 0 is passed on as 0
// instead of being divided by: inverses (0.5, 0.5, 0) give (2, 2, 0).
glm::vec3 Rigidbody::InertiaTensor() const {
  const glm::vec3& inv = state_->inv_inertia_local;
  auto invert = [](float x) { return x > 0.f ? 1.f / x : 0.f; };
  return {invert(inv.x), invert(inv.y), invert(inv.z)};
}

// Refreshes the cached world-space inverse inertia, writing through motion_ although the method is
// const. The result is a reference into that cache, so a later recalculation changes it under the
// caller; copy it to keep it.
const glm::mat3& Rigidbody::WorkOutInverseInertiaWorld() const {
  static const glm::mat3 kNone(0.f);
  // A kinematic body answers torque with no turn at all, hence a zero matrix; the cache is left
  // alone.
  if (isKinematic) return kNone;
  physics_detail::BodyMotion& m = *motion_;
  const glm::mat3 r = glm::mat3_cast(Rotation());
  const glm::vec3& d = m.inv_inertia_local;
  // R * D * transpose(R): turn into the body's axes, scale by the local diagonal, turn back.
  m.inertia_world = Multiply(
      Multiply(r, glm::mat3(glm::vec3(d.x, 0, 0), glm::vec3(0, d.y, 0), glm::vec3(0, 0, d.z))),
      glm::transpose(r));
  // Stamps the cache with the two inputs it depends on, the local diagonal and the pose, so a
  // change in either can be noticed. Both must be updated together with the matrix.
  m.inertia_world_local = d;
  m.inertia_world_pose = transform().PoseVersion();
  return m.inertia_world;
}

// The mass felt when pushing at a point along `dir`, which must be unit length for the two terms
// to match. For mass 1000 a push through the centre of mass feels 1000; with a perpendicular arm
// of 1 and an inverse inertia of 0.002, it feels 1 / (0.001 + 0.002), about 333.
float Rigidbody::EffectiveMass(const glm::vec3& world_point, const glm::vec3& dir) const {
  if (isKinematic) return 1e30f;
  const glm::vec3 r = world_point - WorldCenterOfMass();
  const glm::vec3 rxd = glm::cross(r, dir);
  const float inv = 1.f / mass + glm::dot(rxd, InverseInertiaWorld() * rxd);
  return inv > 0.f ? 1.f / inv : 1e30f;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (isKinematic) return;
  state_->velocity = v;
  // Setting zero on a sleeping body leaves it asleep.
  if (v != glm::vec3(0.f)) WakeUp();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (isKinematic) return;
  glm::vec3 clamped = w;
  const float len = glm::length(w);
  // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0).
  if (len > maxAngularVelocity && len > 0.f) clamped *= maxAngularVelocity / len;
  state_->angular = clamped;
  if (w != glm::vec3(0.f)) WakeUp();
}

glm::vec3 Rigidbody::GetRelativePointVelocity(const glm::vec3& local_point) const {
  return GetPointVelocity(transform().TransformPoint(local_point));
}

glm::vec3 Rigidbody::Position() const {
  return transform().Position();
}
glm::quat Rigidbody::Rotation() const {
  return transform().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
  transform().SetPosition(p);
}
void Rigidbody::SetRotation(const glm::quat& q) {
  transform().SetRotation(q);
}

// Unlike SetPosition, this leaves the transform alone and only records a target with its flag, so
// Position() does not change yet. A second call before the target is used replaces the first.
void Rigidbody::MovePosition(const glm::vec3& p) {
  state_->move_position = true;
  state_->move_target_pos = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  state_->move_rotation = true;
  // Normalised because only a unit quaternion is a pure rotation.
  state_->move_target_rot = glm::normalize(q);
}

// Each mode has its own pair of sums because mass and time step enter each differently; adding one
// mode's vector to another's sum would scale it wrongly.
void Rigidbody::Accumulate(const glm::vec3& linear, const glm::vec3& angular, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += linear;
      torque_ += angular;
      break;
    case ForceMode::Acceleration:
      accel_ += linear;
      angular_accel_ += angular;
      break;
    case ForceMode::Impulse:
      impulse_ += linear;
      angular_impulse_ += angular;
      break;
    case ForceMode::VelocityChange:
      vel_change_ += linear;
      ang_vel_change_ += angular;
      break;
  }
  WakeIfPushed(linear != glm::vec3(0.f) || angular != glm::vec3(0.f));
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  Accumulate(f, glm::vec3(0.f), mode);
}

void Rigidbody::AddRelativeForce(const glm::vec3& local_f, ForceMode mode) {
  // Turned to world axes once, at the call; later turns of the body do not redirect what was
  // added.
  AddForce(Rotation() * local_f, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& world_point,
                                   ForceMode mode) {
  // The turning part of a mass-independent push is the same push scaled by the mass, so the
  // body's linear response matches AddForce in every mode.
  if (isKinematic) return;  // nothing moves it
  // Every wheel and the car's aids push this way several times a step: added straight away.
  if (mode == ForceMode::Force) return AddForcesAtPositions(&f, &world_point, 1);
  const glm::vec3 arm = world_point - WorldCenterOfMass();
  // For mass 1000, an Acceleration of (0, 2, 0) is summed as a Force of (0, 2000, 0), which still
  // accelerates the body by 2, and its torque is the arm crossed with that same force.
  // VelocityChange becomes an Impulse in the same way.
  switch (mode) {
    case ForceMode::Force:  // added above
      break;
    case ForceMode::Impulse:
      Accumulate(f, glm::cross(arm, f), mode);
      break;
    case ForceMode::Acceleration:
      Accumulate(f * mass, glm::cross(arm, f * mass), ForceMode::Force);
      break;
    case ForceMode::VelocityChange:
      Accumulate(f * mass, glm::cross(arm, f * mass), ForceMode::Impulse);
      break;
  }
}

// Does what Accumulate does in Force mode, once per entry. Both arrays must hold `count` elements;
// a count of 0 adds nothing and wakes nothing.
void Rigidbody::AddForcesAtPositions(const glm::vec3* forces, const glm::vec3* world_points,
                                     int count) {
  if (isKinematic) return;  // nothing moves it
  // The centre of mass stays where it is while forces add up; a sleeping body wakes once.
  const glm::vec3 com = WorldCenterOfMass();
  bool pushed = false;
  for (int i = 0; i < count; ++i) {
    const glm::vec3& f = forces[i];
    const glm::vec3 torque = glm::cross(world_points[i] - com, f);
    force_ += f;
    torque_ += torque;
    // Looked at push by push, not on the sum, so two opposite forces that cancel out still wake
    // the body.
    pushed = pushed || f != glm::vec3(0.f) || torque != glm::vec3(0.f);
  }
  WakeIfPushed(pushed);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  Accumulate(glm::vec3(0.f), t, mode);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& local_t, ForceMode mode) {
  AddTorque(Rotation() * local_t, mode);
}

bool Rigidbody::IsSleeping() const {
  // A body without a Bullet counterpart counts as awake.
  return state_->rb && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!state_->rb || isKinematic) return;
  // The velocity is held both in the state and in Bullet's body, so both copies are cleared;
  // otherwise the two would disagree about a resting body.
  state_->velocity = state_->angular = glm::vec3(0.f);
  state_->rb->setLinearVelocity(btVector3(0, 0, 0));
  state_->rb->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet ignores this request on a body set to DISABLE_DEACTIVATION.
  state_->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // activate also resets Bullet's deactivation timer, so calling it on a body already awake would
  // keep putting off its sleep.
  if (state_->rb && !isKinematic && state_->rb->getActivationState() == ISLAND_SLEEPING)
    state_->rb->activate(true);
}

// Only a sleeping body is woken: the push is looked at then. Callers have left kinematic bodies.
inline void Rigidbody::WakeIfPushed(bool pushed) {
  // IsSleeping is true only with a Bullet body present, so rb needs no null check of its own.
  if (pushed && IsSleeping()) state_->rb->activate(true);
}

REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
