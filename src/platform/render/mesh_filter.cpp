/*
 * Registers MeshFilter, whose methods are all defined inline in its header.
 */
#include "platform/render/mesh_filter.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(MeshFilter)

}  // namespace engine
