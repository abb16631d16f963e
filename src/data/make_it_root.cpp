/*
 * On waking, gives its object a null parent, making it a root.
 */
#include "data/make_it_root.h"

#include "platform/assets/component_registry.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(MakeItRoot)

void MakeItRoot::Awake() {
  transform().SetParent(nullptr);
}
