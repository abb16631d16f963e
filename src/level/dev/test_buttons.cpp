/*
 * Registers the panel row component, which holds data without behaviour.
 */
#include "level/dev/test_buttons.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(TestButtons)
