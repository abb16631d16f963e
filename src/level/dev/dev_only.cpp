/*
 * Activates the tools in developer mode and otherwise destroys them, so they cannot be switched on
 * later.
 */
#include "level/dev/dev_only.h"

#include "platform/assets/component_registry.h"
#include "platform/core/dev_mode.h"

REGISTER_COMPONENT(DevOnly)

void DevOnly::Awake() {
  engine::GameObject* t = tools.Get();
  if (!t) return;
  if (engine::DevMode())
    t->SetActive(true);
  else
    engine::Object::Destroy(*t);
}
