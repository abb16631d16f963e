/*
 * Loads the named navmesh at Awake, hands it to the world's NavSystem and withdraws it on
 * destruction. Data given through Use before Awake takes the place of the file.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_system.h"

namespace engine {

REGISTER_COMPONENT(NavMeshSurface)

void NavMeshSurface::Awake() {
  if (data_ || navMeshData.empty()) return;
  std::string error;
  std::shared_ptr<NavMeshData> loaded = NavMeshData::LoadResource(navMeshData, &error);
  if (!loaded) {
    Log::Errorf("NavMeshSurface on {}: {}", transform().Path(), error);
    return;
  }
  Use(std::move(loaded));
}

void NavMeshSurface::Use(std::shared_ptr<const NavMeshData> data) {
  data_ = std::move(data);
  NavSystem::Of(gameObject().world()).SetNavMesh(data_);
}

void NavMeshSurface::OnDestroy() {
  NavSystem* nav = NavSystem::Find(&gameObject().world());
  // Clears the system only while it still holds this surface's data, so another surface's newer
  // navmesh survives.
  if (nav && data_ && nav->navMesh() == data_) nav->SetNavMesh(nullptr);
}

}  // namespace engine
