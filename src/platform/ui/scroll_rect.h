#pragma once
// A scroll view: dragging moves `content` inside `viewport` along the enabled axes, clamped to
// the content's bounds. The position reads as 0..1 per axis (0 = left or bottom edge in view,
// 1 = right or top edge in view); onValueChanged reports it after every change.

#include <glm/vec2.hpp>

#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Stored as these numbers in scene files.
enum class ScrollMovement : int { Unrestricted = 0, Clamped = 2 };

class ScrollRect : public Component, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Clamped;
  UiEvent<glm::vec2> onValueChanged{this, "onValueChanged"};
  RECORD_FIELDS(content, viewport, horizontal, vertical, movementType, onValueChanged)

  glm::vec2 NormalizedPosition();
  void SetNormalizedPosition(glm::vec2 position);
  float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  float VerticalNormalizedPosition() { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);

  PointerMask HandledPointerEvents() const override { return kDragEvents; }
  void OnBeginDrag(const PointerData& data) override;
  void OnDrag(const PointerData& data) override;

 private:
  struct Bounds {
    glm::vec2 view_min, view_size, content_min, content_size;
    bool valid = false;
  };
  Bounds Measure();
  GameObject* View();
  // Moves the content by `delta` in the viewport's units and reports the new position.
  void MoveContent(glm::vec2 delta);
  void SetAxis(int axis, float value);
  glm::vec2 drag_start_pointer_{0.f};
  glm::vec2 drag_start_content_{0.f};
};

}  // namespace engine
