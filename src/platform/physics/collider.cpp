/*
 * Links a collider component to the world's physics system and answers geometric questions about
 * it. Enabling registers it and disabling removes it; in between, state_->system is set, and the
 * setters use that pointer to tell whether a rebuild or a material notice is due. Bounds and
 * closest points are computed here from Shape and the transform, not from the physics scene, so
 * they follow a moved transform without a sync.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

float MaxAbs(const glm::vec3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// End points of a capsule's inner segment and its radius, in world space.
void CapsuleWorld(const ColliderShape& s, const Transform& t, glm::vec3& a, glm::vec3& b,
                  float& r) {
  const glm::vec3 scale = t.LossyScale();
  const int axis = std::clamp(s.direction, 0, 2);
  float radial = 0.f;
  // The larger scale of the two cross axes widens the radius, so scale (1, 2, 3) along axis 1
  // gives max(1, 3) = 3.
  for (int i = 0; i < 3; ++i)
    if (i != axis) radial = std::max(radial, std::fabs(scale[i]));
  r = s.radius * radial;
  // Height counts the caps, so they are taken off: height 2, radius 0.5 and scale 1 leave a half
  // segment of 0.5, and a too short capsule collapses to a point.
  const float half = std::max(s.height * std::fabs(scale[axis]) * 0.5f - r, 0.f);
  glm::vec3 dir(0.f);
  dir[axis] = 1.f;
  const glm::vec3 c = t.TransformPoint(s.center);
  const glm::vec3 d = t.Rotation() * dir;
  a = c - d * half;
  b = c + d * half;
}

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A zero-length segment, as from a capsule that is a sphere, yields a instead of dividing by
  // zero.
  const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return a + ab * t;
}

}  // namespace

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {}
Collider::~Collider() = default;

void Collider::OnEnable() {
  PhysicsSystem::Of(gameObject().world()).AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_->system) state_->system->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  // Returning early spares a rebuild, which takes the collider out of the scene and puts it back.
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  material = m;
  if (state_->system) state_->system->ColliderMaterialChanged(*this);
}

void Collider::ClearMaterial() {
  material.reset();
  if (state_->system) state_->system->ColliderMaterialChanged(*this);
}

void Collider::ShapeChanged() {
  if (state_->system) state_->system->RebuildCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return state_->system ? state_->body : nullptr;
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  Bounds b;
  if (!state_->system) {
    b.min = b.max = t.Position();
    return b;
  }
  const ColliderShape s = Shape();
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const glm::vec3 half = glm::abs(s.size * t.LossyScale()) * 0.5f;
      const glm::mat3 r = glm::mat3_cast(t.Rotation());
      glm::vec3 extent(0.f);
      // Adding the absolute box axes times their half sizes gives the world extent: half (1, 1, 1)
      // turned 45 degrees about Y gives x = 0.707 + 0.707 = 1.414.
      for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * half[i];
      const glm::vec3 c = t.TransformPoint(s.center);
      b.min = c - extent;
      b.max = c + extent;
      break;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = s.radius * MaxAbs(t.LossyScale());
      const glm::vec3 c = t.TransformPoint(s.center);
      b.min = c - glm::vec3(r);
      b.max = c + glm::vec3(r);
      break;
    }
    case ColliderShape::Kind::Capsule: {
      glm::vec3 p0, p1;
      float r;
      CapsuleWorld(s, t, p0, p1, r);
      b.min = glm::min(p0, p1) - glm::vec3(r);
      b.max = glm::max(p0, p1) + glm::vec3(r);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      if (!s.mesh || s.mesh->vertices.empty()) {
        b.min = b.max = t.Position();
        break;
      }
      const Bounds local = s.mesh->ComputeBounds();
      bool first = true;
      // The three low bits of i pick min or max per axis, so 0 to 7 visit the eight corners.
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? local.max.x : local.min.x,
                               (i & 2) ? local.max.y : local.min.y,
                               (i & 4) ? local.max.z : local.min.z);
        const glm::vec3 w = t.TransformPoint(corner);
        b.min = first ? w : glm::min(b.min, w);
        b.max = first ? w : glm::max(b.max, w);
        first = false;
      }
      break;
    }
  }
  return b;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  const Transform& t = transform();
  const ColliderShape s = Shape();
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const glm::vec3 scale = t.LossyScale();
      const glm::vec3 half = glm::abs(s.size * scale) * 0.5f;
      const glm::vec3 c = t.TransformPoint(s.center);
      const glm::quat r = t.Rotation();
      // Clamping in the box's own unrotated frame leaves an inside point as it is and brings an
      // outside one to the nearest face, edge or corner.
      const glm::vec3 local = glm::inverse(r) * (point - c);
      return c + r * glm::clamp(local, -half, half);
    }
    case ColliderShape::Kind::Sphere: {
      const float r = s.radius * MaxAbs(t.LossyScale());
      const glm::vec3 c = t.TransformPoint(s.center);
      const glm::vec3 d = point - c;
      const float len = glm::length(d);
      // A point at the centre has len 0 and takes the first branch, so it is not divided by.
      return len <= r ? point : c + d * (r / len);
    }
    case ColliderShape::Kind::Capsule: {
      glm::vec3 p0, p1;
      float r;
      CapsuleWorld(s, t, p0, p1, r);
      const glm::vec3 axis_point = ClosestOnSegment(p0, p1, point);
      const glm::vec3 d = point - axis_point;
      const float len = glm::length(d);
      return len <= r ? point : axis_point + d * (r / len);
    }
    case ColliderShape::Kind::Mesh: {
      const Bounds b = bounds();
      return glm::clamp(point, b.min, b.max);
    }
  }
  return point;
}

}  // namespace engine
