/*
 * Fits the object's rectangle to the safe area by turning it into anchors, skipping the work while
 * that area is unchanged.
 */
#include "platform/ui/safe_area.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

REGISTER_COMPONENT(SafeArea)

void SafeArea::Apply() {
  RectTransform* r = gameObject().GetComponent<RectTransform>();
  if (!r) return;
  const glm::vec2 screen = ScreenSizeOf(gameObject().world());
  Rect safe{0, 0, screen.x, screen.y};
  if (const UiSystem* ui = gameObject().world().GetSystem<UiSystem>()) safe = ui->SafeArea();
  if (safe == applied_ || screen.x <= 0 || screen.y <= 0) return;
  applied_ = safe;
  r->sizeDelta = glm::vec2(0.f);
  r->anchoredPosition = glm::vec2(0.f);
  // Anchors are fractions: a safe span of 50 to 950 on 1000 pixels gives 0.05 to 0.95.
  r->SetAnchors(safe.Min() / screen, safe.Max() / screen);
}

}  // namespace engine
