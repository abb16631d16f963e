/*
 * Registers Mask with the component registry; its class holds only data.
 */
#include "platform/ui/mask.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(Mask)

}  // namespace engine
