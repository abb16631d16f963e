#include "platform/core/transform.h"

#include <emmintrin.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/glm_exact_simd.h"
#include "platform/core/same_bits.h"

namespace engine {

using glm_exact::Multiply;
using glm_exact::Shuffle;
using glm_exact::Splat;

namespace {

float Wrap360(float degrees) {
  // fmod leaves an angle inside one turn as it is (the same bits), so only a larger one pays.
  float d = std::fabs(degrees) < 360.f ? degrees : std::fmod(degrees, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f) d -= 360.f;
  // Values a hair below 360 from rounding read as 0, as the engine shows them.
  if (360.f - d < 1e-4f) d = 0.f;
  return d;
}

// glm::normalize(p * q) as glm works it out, four lanes (x, y, z, w, as glm stores them) at a
// time: each part's four products summed left to right (w's as pw qw - px qx - py qy - pz qz,
// a - b being a + -b to the bit), the length from (ww + xx) + (yy + zz), one division, then
// four products. The same float operations, so the same bits.
glm::quat NormalizedProduct(const glm::quat& p, const glm::quat& q) {
  static_assert(sizeof(glm::quat) == 4 * sizeof(float));
  const __m128 pv = _mm_loadu_ps(&p.x), qv = _mm_loadu_ps(&q.x);
  const __m128 t1 = _mm_mul_ps(Splat<3>(pv), qv);
  const __m128 t2 =
      _mm_mul_ps(Shuffle<_MM_SHUFFLE(0, 2, 1, 0)>(pv), Shuffle<_MM_SHUFFLE(0, 3, 3, 3)>(qv));
  const __m128 t3 =
      _mm_mul_ps(Shuffle<_MM_SHUFFLE(1, 0, 2, 1)>(pv), Shuffle<_MM_SHUFFLE(1, 1, 0, 2)>(qv));
  const __m128 t4 =
      _mm_mul_ps(Shuffle<_MM_SHUFFLE(2, 1, 0, 2)>(pv), Shuffle<_MM_SHUFFLE(2, 0, 2, 1)>(qv));
  const __m128 w_sign = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, 0));
  const __m128 r =
      _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, _mm_xor_ps(t2, w_sign)), _mm_xor_ps(t3, w_sign)), t4);
  const __m128 squares = _mm_mul_ps(r, r);
  const __m128 pairs = _mm_add_ps(squares, Shuffle<_MM_SHUFFLE(0, 1, 2, 3)>(squares));
  const __m128 length = _mm_sqrt_ss(_mm_add_ss(pairs, Splat<1>(pairs)));
  if (_mm_cvtss_f32(length) <= 0.f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  glm::quat out;
  _mm_storeu_ps(&out.x, _mm_mul_ps(r, Splat<0>(_mm_div_ss(_mm_set_ss(1.f), length))));
  return out;
}

// m * (p, 1) as glm works it out: (m0 p.x + m1 p.y) + (m2 p.z + m3 1).
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
  const __m128 x = _mm_mul_ps(_mm_loadu_ps(&m[0][0]), _mm_set1_ps(p.x));
  const __m128 y = _mm_mul_ps(_mm_loadu_ps(&m[1][0]), _mm_set1_ps(p.y));
  const __m128 z = _mm_mul_ps(_mm_loadu_ps(&m[2][0]), _mm_set1_ps(p.z));
  const __m128 w = _mm_mul_ps(_mm_loadu_ps(&m[3][0]), _mm_set1_ps(1.f));
  // _mm_store_ps requires a 16-byte aligned target.
  alignas(16) float out[4];
  // The sums are paired here, unlike the running sum in Multiply; regrouping them could change the
  // last bits.
  _mm_store_ps(out, _mm_add_ps(_mm_add_ps(x, y), _mm_add_ps(z, w)));
  return {out[0], out[1], out[2]};
}

}  // namespace

glm::quat Transform::QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
  // EulerFromQuat takes this same order apart, so the two must change together.
  return qy * qx * qz;
}

namespace {

// R = Ry * Rx * Rz; glm matrices are indexed [column][row].
float PitchSine(const glm::mat3& m) {
  return std::clamp(-m[2][1], -1.f, 1.f);
}

float YawOf(const glm::mat3& m, float sx) {
  // Gimbal lock: the roll is folded into the yaw.
  return std::abs(sx) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
}

}  // namespace

glm::vec3 Transform::EulerFromQuat(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = PitchSine(m);
  const float x = std::asin(sx), y = YawOf(m, sx);
  const float z = std::abs(sx) < 0.99999f ? std::atan2(m[0][1], m[1][1]) : 0.f;
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float Transform::YawFromQuat(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  return Wrap360(glm::degrees(YawOf(m, PitchSine(m))));
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  // A direction this short cannot be normalised reliably, so it gives the identity rotation.
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f)
    r = glm::cross(glm::vec3(0, 0, 1) == f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  // f and r are perpendicular unit vectors, so their cross product is already unit length.
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Transform* Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index];
}

// Matches one name per level, and the first child wins where siblings share a name. An empty path
// gives this transform, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->Name() == name) {
        next = c;
        break;
      }
    if (next == nullptr) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::SiblingIndex() const {
  if (!parent_) return owner_->RootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  // A root has no parent list to reorder, so the call does nothing.
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamped against the list without this entry: with four children the limit is 3, so a larger
  // index moves it to the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make it its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Starts with the root's own name, whereas Find expects a path that begins below the transform it
// is called on.
std::string Transform::Path() const {
  if (!parent_) return owner_->Name();
  return parent_->Path() + "/" + owner_->Name();
}

// Only unlinks. The local values and cached matrices stay as they were, so SetParent calls
// LocalChanged once the new link is in place.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before unlinking, because the world pose still depends on the old parent.
  const glm::vec3 pos = Position();
  const glm::quat rot = Rotation();
  const glm::vec3 scale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world_pose) {
    if (parent_) {
      const glm::quat pr = parent_->Rotation();
      const glm::vec3 ps = parent_->LossyScale();
      local_position_ = parent_->InverseTransformPoint(pos);
      local_rotation_ = glm::normalize(glm::inverse(pr) * rot);
      // Undoes LossyScale per axis: a world scale of 6 under a parent scale of 3 becomes 2. A zero
      // parent factor cannot be divided out, so the world value is stored instead.
      local_scale_ =
          glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                    ps.z != 0 ? scale.z / ps.z : scale.z);
    } else {
      local_position_ = pos;
      local_rotation_ = rot;
      local_scale_ = scale;
    }
  }
  // Needed even when the local values were kept, since a new parent changes the world pose.
  LocalChanged();
  owner_->OnParentChanged();
}

void Transform::LocalChanged() {
  // Cleared here and not in MarkDirty, which returns early on a dirty transform and also runs for
  // children whose own pose has not changed.
  local_current_ = false;
  MarkDirty();
}

void Transform::MarkDirty() {
  // A clean child always has a clean parent, so a dirty transform has no clean descendants.
  if (dirty_) return;
  dirty_ = true;
  // Counts steps from clean to dirty, so several changes before the next recompute add one.
  if (watchers_) ++watched_changes_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddWatch() const {
  // A clean transform is what lets the next change reach the counter.
  Update();
  ++watchers_;
}

void Transform::RemoveWatch() const {
  if (watchers_ > 0) --watchers_;
}

void Transform::Recompute() const {
  // A child carried by a moving parent keeps its own pose: its local matrix is kept until then.
  if (!local_current_) {
    local_matrix_ = Multiply(
        Multiply(glm::translate(glm::mat4(1.f), local_position_), glm::mat4_cast(local_rotation_)),
        glm::scale(glm::mat4(1.f), local_scale_));
    local_current_ = true;
  }
  const glm::mat4& local = local_matrix_;
  if (parent_) {
    world_matrix_ = Multiply(parent_->LocalToWorld(), local);
    rotation_current_ = false;
  } else {
    world_matrix_ = local;
    world_rotation_ = local_rotation_;
    rotation_current_ = true;
  }
  world_position_ = glm::vec3(world_matrix_[3]);
  dirty_ = false;
  ++pose_version_;
}

void Transform::RecomputeRotation() const {
  // Clean, so the parent is clean too and still where it was when the matrix was worked out.
  world_rotation_ = NormalizedProduct(parent_->Rotation(), local_rotation_);
  rotation_current_ = true;
}

// Setting a pose to the bits it has moves nothing: what was worked out from it stays (a car sets
// its centre of mass marker every frame, mostly where it was).
void Transform::SetLocalPosition(const glm::vec3& p) {
  if (SameBits(p, local_position_)) return;
  local_position_ = p;
  LocalChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  if (SameBits(n, local_rotation_)) return;
  local_rotation_ = n;
  LocalChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  if (SameBits(s, local_scale_)) return;
  local_scale_ = s;
  LocalChanged();
}
void Transform::SetLocalPose(const glm::vec3& p, const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  if (SameBits(p, local_position_) && SameBits(n, local_rotation_)) return;
  local_position_ = p;
  local_rotation_ = n;
  LocalChanged();
}

// Multiplies the local scales up the chain and ignores rotation between levels, so it is only
// approximate below a rotated child of an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const {
  glm::vec3 s = local_scale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->local_scale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? parent_->InverseRotation() * q : q);
}
void Transform::SetPose(const glm::vec3& p, const glm::quat& q) {
  if (parent_)
    SetLocalPose(parent_->InverseTransformPoint(p), parent_->InverseRotation() * q);
  else
    SetLocalPose(p, q);
}

void Transform::SetForward(const glm::vec3& forward) {
  SetRotation(LookRotation(forward));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return Apply(LocalToWorld(), p);
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return Apply(WorldToLocal(), p);
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // Self turns the offset to this transform's axes but does not scale it, so the distance moved
  // stays in world units.
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& euler_degrees, Space space) {
  const glm::quat q = QuatFromEuler(euler_degrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(local_rotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  // A target at this very position gives no direction, so the world rotation becomes the identity.
  SetRotation(LookRotation(target - Position(), up));
}

}  // namespace engine
