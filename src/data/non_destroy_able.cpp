/*
 * Asks the world to keep the component's object across scene loads at Start.
 */
#include "data/non_destroy_able.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(NonDestroyAble)

void NonDestroyAble::Start() {
  gameObject().world().KeepAcrossLoads(gameObject());
}
