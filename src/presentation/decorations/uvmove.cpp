/*
 * Computes the offset from the total time instead of accumulating it, with y held at 0.
 */
#include "presentation/decorations/uvmove.h"

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"

REGISTER_COMPONENT(UVMOVE)

void UVMOVE::Update() {
  if (mymat) mymat->SetTextureOffset(MainTex, glm::vec2(speed * engine::Time::time(), 0.f));
}
