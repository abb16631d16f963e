#pragma once
// Engine-internal: the Detour side of NavMeshData. Only src/platform/nav includes this.

#include <memory>

#include <DetourNavMesh.h>

#include "platform/nav/nav_mesh_data.h"

namespace engine::detail {

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

struct NavMeshDataImpl {
  DetourMeshPtr mesh;

  static std::shared_ptr<NavMeshData> Create(DetourMeshPtr mesh, const NavBuildSettings& settings,
                                             const Bounds& bounds);
};

// Polygon flags carry the area bit, so a query's area mask is the Detour include filter.
inline unsigned short AreaFlags(int area) {
  return static_cast<unsigned short>(1u << area);
}
inline unsigned short MaskFlags(int area_mask) {
  return static_cast<unsigned short>(static_cast<unsigned>(area_mask) & 0xFFFFu);
}

}  // namespace engine::detail
