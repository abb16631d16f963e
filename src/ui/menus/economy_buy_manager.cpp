/*
 * Shrinks the buttons to nothing on enable, then scales them up in list order from a coroutine.
 */
#include "ui/menus/economy_buy_manager.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"

REGISTER_COMPONENT(EconomyBuyManager)

namespace {
constexpr float kPopSeconds = 0.45f;
constexpr float kStagger = 0.04f;
}  // namespace

void EconomyBuyManager::OnEnable() {
  for (const auto& b : Buttons)
    if (b) b->transform().SetLocalScale(glm::vec3(0.f));
  StartCoroutine(PopIn());
}

engine::Routine EconomyBuyManager::PopIn() {
  co_await engine::WaitSeconds(0.f);
  for (const auto& b : Buttons) {
    if (b) engine::Tweens::Scale(b->gameObject(), 1.f, kPopSeconds);
    // Shorter than one pop, so neighbours overlap: the third button starts about 0.08 s after the
    // first. Empty entries still use their slot.
    co_await engine::WaitSeconds(kStagger);
  }
}
