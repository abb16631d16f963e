#include "platform/render/mesh_renderer.h"

#include <xmmintrin.h>

#include <glm/mat4x4.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_filter.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer)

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
    bounds_of_ = m;
    world_bounds_version_ = 0;
  }
  // The box only changes when the object (or an ancestor) moves or the mesh is swapped.
  const unsigned long long version = t.PoseVersion();
  if (version == world_bounds_version_) return world_bounds_;
  // world * (corner, 1) is (c0 x + c1 y) + (c2 z + c3) in glm; each product takes one of two
  // values per axis, so they are formed once and the eight sums give the same floats. Four
  // lanes at a time (the fourth unused): the same single additions and products per lane, and
  // min/max that pick as glm's do, (p < lo ? p : lo) and (hi < p ? p : hi).
  const glm::mat4& world = t.LocalToWorld();
  const __m128 c0 = _mm_loadu_ps(&world[0][0]), c1 = _mm_loadu_ps(&world[1][0]),
               c2 = _mm_loadu_ps(&world[2][0]), c3 = _mm_loadu_ps(&world[3][0]);
  const __m128 xs[2] = {_mm_mul_ps(c0, _mm_set1_ps(local_bounds_.min.x)),
                        _mm_mul_ps(c0, _mm_set1_ps(local_bounds_.max.x))};
  const __m128 ys[2] = {_mm_mul_ps(c1, _mm_set1_ps(local_bounds_.min.y)),
                        _mm_mul_ps(c1, _mm_set1_ps(local_bounds_.max.y))};
  const __m128 zs[2] = {_mm_mul_ps(c2, _mm_set1_ps(local_bounds_.min.z)),
                        _mm_mul_ps(c2, _mm_set1_ps(local_bounds_.max.z))};
  __m128 lo = _mm_add_ps(_mm_add_ps(xs[0], ys[0]), _mm_add_ps(zs[0], c3)), hi = lo;
  for (int i = 1; i < 8; ++i) {
    const __m128 p =
        _mm_add_ps(_mm_add_ps(xs[i & 1], ys[(i >> 1) & 1]), _mm_add_ps(zs[(i >> 2) & 1], c3));
    lo = _mm_min_ps(p, lo);
    hi = _mm_max_ps(p, hi);
  }
  alignas(16) float min4[4], max4[4];
  _mm_store_ps(min4, lo);
  _mm_store_ps(max4, hi);
  const Bounds out{{min4[0], min4[1], min4[2]}, {max4[0], max4[1], max4[2]}};
  world_bounds_ = out;
  world_bounds_version_ = version;
  return out;
}

}  // namespace engine
