/*
 * Creates baked navmesh objects from triangles or from a file and counts what they hold. Build
 * passes the builder's mesh to NavMeshDataImpl::Create, which fills the private members, while
 * saving and loading are left to the file functions. LoadResource only turns a resource name into
 * a path before it calls Load.
 */
#include "platform/nav/nav_mesh_data.h"

#include "platform/assets/resource_path.h"
#include "platform/nav/detail/nav_mesh_builder.h"
#include "platform/nav/detail/nav_mesh_data_impl.h"
#include "platform/nav/detail/nav_mesh_file.h"

namespace engine {

NavMeshData::NavMeshData() : impl_(std::make_unique<detail::NavMeshDataImpl>()) {}
NavMeshData::~NavMeshData() = default;

std::shared_ptr<NavMeshData> detail::NavMeshDataImpl::Create(DetourMeshPtr mesh,
                                                             const NavBuildSettings& settings,
                                                             const Bounds& bounds) {
  // The constructor is private, so std::make_shared could not call it; plain new works here
  // because NavMeshDataImpl is a friend.
  std::shared_ptr<NavMeshData> data(new NavMeshData());
  data->impl_->mesh = std::move(mesh);
  data->settings_ = settings;
  data->bounds_ = bounds;
  return data;
}

std::shared_ptr<NavMeshData> NavMeshData::Build(const std::vector<NavBuildSource>& sources,
                                                const NavBuildSettings& settings,
                                                std::string* error) {
  Bounds bounds;
  detail::DetourMeshPtr mesh = detail::BuildDetourMesh(sources, settings, &bounds, error);
  // The bounds are filled through the out parameter, so they are used only once a mesh has come
  // back.
  if (!mesh) return nullptr;
  return detail::NavMeshDataImpl::Create(std::move(mesh), settings, bounds);
}

bool NavMeshData::Save(const std::filesystem::path& file, std::string* error) const {
  return detail::WriteNavMeshFile(*this, file, error);
}

std::shared_ptr<NavMeshData> NavMeshData::Load(const std::filesystem::path& file,
                                               std::string* error) {
  return detail::ReadNavMeshFile(file, error);
}

std::shared_ptr<NavMeshData> NavMeshData::LoadResource(std::string_view resource,
                                                       std::string* error) {
  std::optional<std::filesystem::path> file = ResolveResource(resource, kFileExtension);
  if (!file) {
    if (error) *error = "navmesh resource '" + std::string(resource) + "' is not a valid path";
    return nullptr;
  }
  return Load(*file, error);
}

int NavMeshData::TileCount() const {
  const dtNavMesh& mesh = *impl_->mesh;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // The loop covers the mesh's full tile capacity, and a slot without a header is empty: 8 slots
    // with 3 filled count as 3.
    if (tile && tile->header) ++count;
  }
  return count;
}

int NavMeshData::PolygonCount() const {
  const dtNavMesh& mesh = *impl_->mesh;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Adds each filled tile's own count, so tiles of 40 and 25 polygons give 65.
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

}  // namespace engine
