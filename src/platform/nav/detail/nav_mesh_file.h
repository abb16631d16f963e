#pragma once
// Engine-internal: the baked navmesh file.
//
// Layout (little-endian): "SCNAVMSH", u32 format version, the build settings (13 x 4 bytes),
// the bounds (6 x f32), the Detour mesh parameters (origin, tile width and height, max tiles,
// max polygons), u32 tile count, then per tile u32 size + the Detour tile bytes, and last a u64
// FNV-1a checksum of everything before it. Tiles are checked field by field before Detour sees
// them, so a damaged file is an error, never a crash.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/nav/nav_mesh_data.h"

namespace engine::detail {

bool WriteNavMeshFile(const NavMeshData& data, const std::filesystem::path& file,
                      std::string* error);
std::shared_ptr<NavMeshData> ReadNavMeshFile(const std::filesystem::path& file, std::string* error);

}  // namespace engine::detail
