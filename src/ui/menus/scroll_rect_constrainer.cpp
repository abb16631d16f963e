/*
 * Clamps the scroll content's position on both axes, from the sizes of the grid and the view at
 * each call.
 */
#include "ui/menus/scroll_rect_constrainer.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

REGISTER_COMPONENT(ScrollRectConstrainer)

void ScrollRectConstrainer::SetAnchors() {
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* grid = gridLayout.Get();
  if (!scroll || !grid || !scroll->content) return;
  auto* view = scroll->gameObject().GetComponent<engine::RectTransform>();
  if (!view) return;
  const glm::vec2 grid_size = grid->Size(), view_size = view->Size();
  engine::RectTransform& content = *scroll->content;
  glm::vec2 p = content.anchoredPosition;
  // With grid 1000, view 600, minX 0 and Offsetx 20, x stays within 0 to 420. The outer max keeps
  // the upper bound from falling below minX, which std::clamp requires.
  p.x = std::clamp(p.x, minX, std::max(minX, std::max(grid_size.x - view_size.x, 0.f) + Offsetx));
  p.y = std::clamp(p.y, minY, std::max(minY, std::max(grid_size.y - view_size.y, 0.f) + Offsety));
  content.anchoredPosition = p;
}
