#pragma once
// Keeps a scroll view's content inside its bounds (bound to the scroll view's change event).

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollRectConstrainer : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> gridLayout;
  float minX = 0, minY = 0, Offsetx = 0, Offsety = 0;
  RECORD_FIELDS(scrollRect, gridLayout, minX, minY, Offsetx, Offsety)
  INVOKABLE(ScrollRectConstrainer, SetAnchors)

  void SetAnchors();
};
