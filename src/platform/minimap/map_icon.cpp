/*
 * Keeps the world's MapRegistry in step with the icon: enabling adds it, creating the registry if
 * there is none, and disabling removes it.
 */
#include "platform/minimap/map_icon.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/map_registry.h"

namespace engine {

REGISTER_COMPONENT(MapIcon)

void MapIcon::OnEnable() {
  MapRegistry::Of(gameObject().world()).Add(*this);
}

void MapIcon::OnDisable() {
  // Find creates nothing, so disabling an icon can't bring a registry into being.
  if (MapRegistry* r = MapRegistry::Find(gameObject().world())) r->Remove(*this);
}

}  // namespace engine
