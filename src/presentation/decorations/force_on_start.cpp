/*
 * Applies both pushes once, in Start, to the rigid body on the same object; without a body it does
 * nothing.
 */
#include "presentation/decorations/force_on_start.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

REGISTER_COMPONENT(ForceOnStart)

void ForceOnStart::Start() {
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  if (!body) return;
  body->AddForce(force);
  body->AddRelativeForce(relativeForce);
}
