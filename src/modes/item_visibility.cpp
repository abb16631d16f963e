/*
 * Copies the renderer's visibility callbacks into the opponent's `IsVisible` flag, doing nothing
 * while `_AI` is unset.
 */
#include "modes/item_visibility.h"

#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(ItemVisibility)

void ItemVisibility::OnBecameVisible() {
  if (_AI) _AI->IsVisible = true;
}

void ItemVisibility::OnBecameInvisible() {
  if (_AI) _AI->IsVisible = false;
}
