/*
 * Flips the target's own active flag on the key's down frame; an empty key or target does nothing.
 */
#include "presentation/decorations/object_by_button.h"

#include "platform/assets/component_registry.h"
#include "platform/core/dev_mode.h"
#include "platform/input/input.h"

REGISTER_COMPONENT(ObjectByButton)

void ObjectByButton::Update() {
  if (!engine::DevMode() || key.empty() || !target) return;
  if (engine::Input::GetKeyDown(key)) target->SetActive(!target->ActiveSelf());
}
