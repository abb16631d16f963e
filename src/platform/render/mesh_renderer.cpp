#include "platform/render/mesh_renderer.h"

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
  const glm::mat4& world = t.LocalToWorld();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? local_bounds_.max.x : local_bounds_.min.x,
                           (i & 2) ? local_bounds_.max.y : local_bounds_.min.y,
                           (i & 4) ? local_bounds_.max.z : local_bounds_.min.z);
    const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.f));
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
