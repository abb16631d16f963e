/*
 * Fills in the coin and distance texts and, when the game opens the screen, slides the bars and
 * lane buttons in from the sides.
 */
#include "endless/game_play_screen.h"

#include <fmt/format.h>

#include "platform/assets/component_registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

REGISTER_COMPONENT(EndlessRacer::GamePlayScreen)

namespace EndlessRacer {

std::string GamePlayScreen::KilometreText(float z) {
  // The value is rounded, not cut: 996 reads "1.00 km" and 4 reads "0.00 km".
  return fmt::format("{:.2f}", z / 1000.f) + " km";
}

void GamePlayScreen::OpenScreenByCPU() {
  ShowScreen();
  AnimateReveal();
}

void GamePlayScreen::RefreshCoinsText(int coins) {
  if (CoinsText) CoinsText->SetText(std::to_string(coins));
}

void GamePlayScreen::RefreshDistanceText(float z) {
  if (DistanceText) DistanceText->SetText(KilometreText(z));
}

void GamePlayScreen::AnimateReveal() {
  auto slide = [](const engine::Ref<engine::GameObject>& g, float offset) {
    if (!g) return;
    engine::RectTransform* rt = g->GetComponent<engine::RectTransform>();
    if (!rt) return;
    // The resting x is the tween's end, because From makes the offset position its start: with a
    // home of 100 and an offset of 250, the bar slides from 350 to 100.
    const float home = rt->anchoredPosition.x;
    engine::Tweens::AnchorPosX(*rt, home + offset, 0.35f)
        .From()
        .SetDelay(0.5f)
        .SetEase(engine::Ease::Linear);
  };
  slide(DistanceBar, 250.f);
  slide(CoinsBar, 250.f);
  slide(ControlBtnRight, 500.f);
  slide(ControlBtnLeft, -500.f);
}

}  // namespace EndlessRacer
