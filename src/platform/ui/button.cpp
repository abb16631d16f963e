/*
 * Checks the button's state before a click, so a refused press returns false and no listener runs.
 */
#include "platform/ui/button.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(Button)

bool Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
