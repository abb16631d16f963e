#include "platform/render/mesh_renderer.h"

#include <glm/mat4x4.hpp>

#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_filter.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer)

namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteNonZero(const glm::vec3& v) {
  return Finite(v) && v.x != 0 && v.y != 0 && v.z != 0;
}

}  // namespace

SharedMesh MeshRenderer::mesh() const {
  // The filter is looked up again only once the one found before is gone; components are added
  // at the end, so the first filter stays the first while it lives.
  if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
  const MeshFilter* filter = filter_.Get();
  return filter ? filter->sharedMesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
  // Read through the filter without copying the pointer: this runs for every renderer each frame.
  static const SharedMesh kNone;
  if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
  const MeshFilter* filter = filter_.Get();
  const SharedMesh& m = filter ? filter->sharedMesh : kNone;
  const Transform& t = transform();
  if (!m || m->vertices.empty()) {
    const glm::vec3 p = t.Position();
    return {p, p};
  }
  if (m != bounds_of_) {
    local_bounds_ = m->ComputeBounds();
    local_finite_ = Finite(local_bounds_.min) && Finite(local_bounds_.max);
    bounds_of_ = m;
    world_bounds_version_ = 0;
  }
  // The box only changes when the object (or an ancestor) moves or the mesh is swapped.
  const unsigned long long version = t.PoseVersion();
  if (version == world_bounds_version_) return world_bounds_;
  // world * (corner, 1) is (c0 x + c1 y) + (c2 z + c3) in glm; each product takes one of two
  // values per axis, so they are formed once and the eight sums give the same floats.
  const glm::mat4& world = t.LocalToWorld();
  const glm::vec3 c0(world[0]), c1(world[1]), c2(world[2]), c3(world[3]);
  const glm::vec3 xs[2] = {c0 * local_bounds_.min.x, c0 * local_bounds_.max.x};
  const glm::vec3 ys[2] = {c1 * local_bounds_.min.y, c1 * local_bounds_.max.y};
  const glm::vec3 zs[2] = {c2 * local_bounds_.min.z, c2 * local_bounds_.max.z};
  Bounds out;
  // A rounded sum never falls when a term rises, so the least (greatest) of the eight corner sums
  // is the sum of the least (greatest) terms: the same value. Where it is finite and not zero
  // that value has one bit pattern; otherwise (a signed zero, or a term not finite) the corners
  // are summed one by one.
  if (Finite(c0) && Finite(c1) && Finite(c2) && Finite(c3) && local_finite_) {
    out.min = (glm::min(xs[0], xs[1]) + glm::min(ys[0], ys[1])) + (glm::min(zs[0], zs[1]) + c3);
    out.max = (glm::max(xs[0], xs[1]) + glm::max(ys[0], ys[1])) + (glm::max(zs[0], zs[1]) + c3);
    if (FiniteNonZero(out.min) && FiniteNonZero(out.max)) {
      world_bounds_ = out;
      world_bounds_version_ = version;
      return out;
    }
  }
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p = (xs[i & 1] + ys[(i >> 1) & 1]) + (zs[(i >> 2) & 1] + c3);
    if (i == 0) {
      out.min = out.max = p;
    } else {
      out.min = glm::min(out.min, p);
      out.max = glm::max(out.max, p);
    }
  }
  world_bounds_ = out;
  world_bounds_version_ = version;
  return out;
}

}  // namespace engine
