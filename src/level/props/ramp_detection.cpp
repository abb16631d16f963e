/*
 * Registers the marker component with the component registry; nothing else runs here.
 */
#include "level/props/ramp_detection.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(RampDetection)
