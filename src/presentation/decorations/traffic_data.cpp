/*
 * Only registers the component, which has no fields or methods of its own.
 */
#include "presentation/decorations/traffic_data.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(TrafficData)
