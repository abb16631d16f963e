/*
 * Registers Image as a component; its behaviour is inline in the header.
 */
#include "platform/ui/image.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(Image)

}  // namespace engine
