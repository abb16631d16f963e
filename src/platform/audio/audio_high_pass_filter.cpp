/*
 * Registers AudioHighPassFilter as a component type for scene and template JSON.
 */
#include "platform/audio/audio_high_pass_filter.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(AudioHighPassFilter)

}  // namespace engine
