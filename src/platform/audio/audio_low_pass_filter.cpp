/*
 * Registers the low-pass filter component, which holds settings and no behaviour.
 */
#include "platform/audio/audio_low_pass_filter.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(AudioLowPassFilter)

}  // namespace engine
