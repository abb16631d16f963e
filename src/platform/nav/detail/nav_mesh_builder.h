#pragma once
// Engine-internal: Recast bake of triangle meshes into a tiled Detour mesh.

#include <string>
#include <vector>

#include "platform/nav/detail/nav_mesh_data_impl.h"
#include "platform/nav/nav_build_settings.h"
#include "platform/nav/nav_build_source.h"

namespace engine::detail {

// nullptr with `error` set on failure; `bounds` receives the world bounds of the sources.
DetourMeshPtr BuildDetourMesh(const std::vector<NavBuildSource>& sources,
                              const NavBuildSettings& settings, Bounds* bounds, std::string* error);

}  // namespace engine::detail
