/*
 * Measures the active children, derives the columns, rows and total extent of the content, resizes
 * the group if asked, then aligns that block inside the padding and places each child. Coordinates
 * run right and down from the group's top-left corner until the placing helper turns them into
 * anchored positions. Reading sizes and setting positions syncs the children, which asks for this
 * group's frame and so calls Arrange again; the arranging_ flag stops that recursion.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

REGISTER_COMPONENT(LayoutGroup)

namespace {

// Relies on the enum running row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives x 1
// and 5 / 3 = 1 gives y 0.5.
glm::vec2 AlignmentFractions(LayoutAlignment a) {
  const int i = static_cast<int>(a);
  // x: 0 left, 0.5 centre, 1 right; y: 0 top, 0.5 middle, 1 bottom.
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Puts `child`'s rectangle with its top-left corner at `top_left` (x right, y down from the
// group's top-left corner) and the given size.
void Place(RectTransform& child, glm::vec2 top_left, glm::vec2 size) {
  // With both anchors on one point the parent's size adds nothing, so sizeDelta is the exact size.
  // UI y points up, hence 1 for the top edge.
  child.anchorMin = child.anchorMax = glm::vec2(0.f, 1.f);
  child.sizeDelta = size;
  // The anchored position is that of the pivot, not the corner: a 100x40 child with a centred
  // pivot and top_left (10, 20) gets (60, -40).
  child.SetAnchoredPosition(
      {top_left.x + child.pivot.x * size.x, -(top_left.y + (1.f - child.pivot.y) * size.y)});
}

}  // namespace

void LayoutGroup::Arrange() {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self || arranging_) return;
  arranging_ = true;
  std::vector<RectTransform*> children;
  for (Transform* t : transform().Children())
    if (t->gameObject().ActiveSelf())
      if (RectTransform* r = t->gameObject().GetComponent<RectTransform>()) children.push_back(r);

  // Sizes are taken once, before anything moves; a grid ignores the children's own sizes.
  std::vector<glm::vec2> sizes;
  for (RectTransform* c : children)
    sizes.push_back(kind == LayoutKind::Grid ? cellSize : c->Size());
  const int n = static_cast<int>(children.size());

  int columns = 1, rows = 1;
  glm::vec2 content(0.f);
  if (kind == LayoutKind::Horizontal) {
    columns = n;
    for (const glm::vec2& s : sizes) {
      content.x += s.x;
      content.y = std::max(content.y, s.y);
    }
    // n children have n - 1 gaps; the clamp keeps an empty group from getting negative spacing.
    content.x += spacing.x * static_cast<float>(std::max(n - 1, 0));
  } else if (kind == LayoutKind::Vertical) {
    rows = n;
    for (const glm::vec2& s : sizes) {
      content.y += s.y;
      content.x = std::max(content.x, s.x);
    }
    content.y += spacing.y * static_cast<float>(std::max(n - 1, 0));
  } else {
    const int count = std::max(constraintCount, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
      columns = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
      rows = count;
      // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
      columns = std::max(1, (n + rows - 1) / rows);
    } else {
      const float width = self->Size().x - paddingLeft - paddingRight;
      // One spacing is added to the width because the last column has no gap after it: width 320
      // with cells of 100 and spacing 10 gives 330 / 110 = 3. The lower bounds prevent a division
      // by zero and a grid without columns.
      columns = std::max(1, static_cast<int>(std::floor((width + spacing.x) /
                                                        std::max(cellSize.x + spacing.x, 1e-3f))));
    }
    if (constraint != GridConstraint::FixedRowCount)
      rows = std::max(1, (n + columns - 1) / columns);
    // An empty grid has no extent; the placing loop, which divides by these counts, then does not
    // run.
    if (n == 0) columns = rows = 0;
    content = {columns * cellSize.x + std::max(columns - 1, 0) * spacing.x,
               rows * cellSize.y + std::max(rows - 1, 0) * spacing.y};
  }

  if (fitContent) {
    const glm::vec2 want(content.x + paddingLeft + paddingRight,
                         content.y + paddingTop + paddingBottom);
    glm::vec2 size = self->Size();
    // Only an axis whose anchors coincide is fitted; a stretched axis keeps following the parent.
    // A column also keeps its width and a row its height.
    if (kind != LayoutKind::Vertical && self->anchorMin.x == self->anchorMax.x) size.x = want.x;
    if (kind != LayoutKind::Horizontal && self->anchorMin.y == self->anchorMax.y) size.y = want.y;
    if (size != self->Size()) self->SetSize(size);
  }

  // Read again, since fitting may just have changed the size.
  const glm::vec2 own = self->Size();
  const glm::vec2 room(own.x - paddingLeft - paddingRight, own.y - paddingTop - paddingBottom);
  const glm::vec2 align = AlignmentFractions(childAlignment);
  // Content larger than the room gives a negative offset: room 200 and content 300, centred, start
  // 50 before the padding edge.
  const glm::vec2 start(paddingLeft + (room.x - content.x) * align.x,
                        paddingTop + (room.y - content.y) * align.y);

  glm::vec2 cursor = start;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 s = sizes[static_cast<std::size_t>(i)];
    glm::vec2 at = cursor;
    if (kind == LayoutKind::Horizontal) {
      // Each child is aligned across the row on its own, within the height of the tallest one.
      at.y = start.y + (content.y - s.y) * align.y;
      cursor.x += s.x + spacing.x;
    } else if (kind == LayoutKind::Vertical) {
      at.x = start.x + (content.x - s.x) * align.x;
      cursor.y += s.y + spacing.y;
    } else {
      // Rows first; with a fixed row count the grid fills column by column.
      const bool by_columns = constraint == GridConstraint::FixedRowCount;
      // For i = 5, three fixed rows give column 1, row 2, while four columns give column 1, row 1.
      const int col = by_columns ? i / rows : i % columns;
      const int row = by_columns ? i % rows : i / columns;
      at = start + glm::vec2(col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y));
    }
    Place(*children[static_cast<std::size_t>(i)], at, s);
  }
  arranging_ = false;
}

}  // namespace engine
