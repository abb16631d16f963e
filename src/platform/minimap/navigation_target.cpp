/*
 * Registers the target with the world's MapRegistry while it is enabled, which is where the
 * navigation indicator looks for targets.
 */
#include "platform/minimap/navigation_target.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/map_registry.h"

namespace engine {

REGISTER_COMPONENT(NavigationTarget)

void NavigationTarget::OnEnable() {
  MapRegistry::Of(gameObject().world()).Add(*this);
}

void NavigationTarget::OnDisable() {
  // Uses Find so that disabling doesn't create a registry.
  if (MapRegistry* r = MapRegistry::Find(gameObject().world())) r->Remove(*this);
}

}  // namespace engine
