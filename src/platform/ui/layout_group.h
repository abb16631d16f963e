#pragma once
// Lays out the active children that have a RectTransform: in a row, a column or a grid, with
// padding, spacing and an alignment, in sibling order. With `fitContent` the group's own size
// follows its children (the content of a scroll view). Children are placed from the group's top
// left corner, so their anchors are set to it.

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

// Stored as these numbers in scene files.
enum class LayoutKind : int { Horizontal = 0, Vertical = 1, Grid = 2 };
enum class LayoutAlignment : int {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class GridConstraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class LayoutGroup final : public Component {
 public:
  LayoutKind kind = LayoutKind::Horizontal;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  glm::vec2 spacing{0.f};     // x between columns, y between rows
  glm::vec2 cellSize{100.f};  // grid cells
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 1;
  LayoutAlignment childAlignment = LayoutAlignment::UpperLeft;
  bool fitContent = false;
  RECORD_FIELDS(kind, paddingLeft, paddingRight, paddingTop, paddingBottom, spacing, cellSize,
                constraint, constraintCount, childAlignment, fitContent)

  // Places the children now (done whenever the group's frame is synced).
  void Arrange();

 private:
  bool arranging_ = false;  // children's syncs ask for this group's frame again
};

}  // namespace engine
