#pragma once
// A baked navigation mesh: built from triangle meshes, saved to and loaded from a binary file
// under assets/ (the bake tool's output), shared read-only by the queries and agents of a world.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/common.hpp>  // mesh.h uses glm::min/max without including it

#include "platform/core/mesh.h"
#include "platform/nav/nav_build_settings.h"
#include "platform/nav/nav_build_source.h"

namespace engine {

namespace detail {
struct NavMeshDataImpl;
}

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // nullptr with `error` set when the settings are unusable, the sources hold no triangles, the
  // mesh would need too many tiles, or no walkable surface results.
  static std::shared_ptr<NavMeshData> Build(const std::vector<NavBuildSource>& sources,
                                            const NavBuildSettings& settings, std::string* error);

  // Written to a temporary file and renamed, so a failed save leaves the old file as it was.
  bool Save(const std::filesystem::path& file, std::string* error) const;
  // A missing, truncated, corrupt or foreign file gives nullptr and an error naming the file.
  static std::shared_ptr<NavMeshData> Load(const std::filesystem::path& file, std::string* error);
  // "NavMesh/Desert" -> assets/NavMesh/Desert.navmesh
  static std::shared_ptr<NavMeshData> LoadResource(std::string_view resource, std::string* error);
  static constexpr std::string_view kFileExtension = ".navmesh";

  const NavBuildSettings& settings() const { return settings_; }
  const Bounds& bounds() const { return bounds_; }
  int TileCount() const;
  int PolygonCount() const;

  // Engine internals (the Detour mesh).
  detail::NavMeshDataImpl& impl() const { return *impl_; }

 private:
  NavMeshData();
  friend struct detail::NavMeshDataImpl;
  std::unique_ptr<detail::NavMeshDataImpl> impl_;
  NavBuildSettings settings_;
  Bounds bounds_;
};

}  // namespace engine
