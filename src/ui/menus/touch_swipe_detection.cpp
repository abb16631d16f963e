/*
 * Measures a drag from where it began, keeps the latest direction while the pointer moves, and
 * hands it to the level selection when the drag ends.
 */
#include "ui/menus/touch_swipe_detection.h"

#include <cmath>

#include "platform/assets/component_registry.h"
#include "ui/menus/level_selection_manager.h"

REGISTER_COMPONENT(TouchSwipeDetection)

Direction TouchSwipeDetection::Classify(glm::vec2 d, float threshold) {
  // With threshold 100, (120, -50) has length 130 and gives Right; a length of exactly 100 gives
  // None, and equal axes count as vertical.
  if (std::hypot(d.x, d.y) <= threshold) return Direction::None;
  if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? Direction::Right : Direction::Left;
  return d.y > 0 ? Direction::Up : Direction::Down;
}

void TouchSwipeDetection::OnBeginDrag(const engine::PointerData& data) {
  start_ = data.position;
  dragging_ = true;
}

void TouchSwipeDetection::OnDrag(const engine::PointerData& data) {
  if (!dragging_) return;
  // Measured from the start point, not the last event, so dragging back within the threshold
  // returns to None.
  direction = Classify(data.position - start_, swipeThreshold);
}

void TouchSwipeDetection::OnEndDrag(const engine::PointerData&) {
  if (direction != Direction::None && levelSelection) levelSelection->Swipped(direction);
  start_ = glm::vec2(0.f);
  dragging_ = false;
}
