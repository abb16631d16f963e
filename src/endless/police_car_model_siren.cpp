/*
 * Registers a component that holds wheel lists and adds no behaviour.
 */
#include "endless/police_car_model_siren.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(PoliceCarModelSiren)
