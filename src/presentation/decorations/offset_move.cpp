/*
 * Steps on from the offset the material already has, so changing `speed` never makes the texture
 * jump; x is set to 0.
 */
#include "presentation/decorations/offset_move.h"

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"

REGISTER_COMPONENT(OffsetMove)

void OffsetMove::Update() {
  if (!mymat) return;
  const glm::vec2 previous = mymat->GetTextureOffset(MainTex);
  mymat->SetTextureOffset(MainTex,
                          glm::vec2(0.f, previous.y - speed * 0.1f * engine::Time::deltaTime()));
}
