/*
 * Every change of value passes through Constrain(), and UpdateVisuals() then places the fill and
 * handle by anchors. Pointer input is turned into a 0..1 position along the track and goes through
 * SetNormalizedValue() to Set(), which alone decides whether listeners are told.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

namespace engine {

REGISTER_COMPONENT(Slider)

void Slider::Awake() {
  // Assigned directly, so loading a slider raises no event.
  value = Constrain(value);
  UpdateVisuals();
}

float Slider::Constrain(float v) const {
  // std::clamp would let NaN through; infinities also become minValue.
  if (!std::isfinite(v)) v = minValue;
  // std::clamp needs ordered bounds, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

bool Slider::Set(float v, bool notify) {
  v = Constrain(v);
  // Compared after constraining: with whole numbers and a value of 3, a drag to 3.2 rounds to 3
  // and raises nothing.
  if (v == value) return false;
  value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value);
  return true;
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero.
  if (maxValue == minValue) return 0.f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnPointerDown(const PointerData& data) {
  Selectable::OnPointerDown(data);
  FollowPointer(data);
}

void Slider::FollowPointer(const PointerData& data) {
  if (!IsInteractable()) return;
  // Along the area the fill or handle moves in, else the slider's own rectangle.
  GameObject* area = &gameObject();
  // The fill is preferred over the handle; its parent is the track that its anchors are relative
  // to.
  if (RectTransform* r = fillRect ? fillRect.Get() : handleRect.Get())
    if (Transform* p = r->transform().Parent()) area = &p->gameObject();
  const Rect local = LocalRectOf(*area);
  const glm::vec4 p =
      glm::inverse(area->transform().LocalToWorld()) * glm::vec4(data.position, 0.f, 1.f);
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const float extent = vertical ? local.height : local.width;
  if (extent <= 0) return;
  // With the area starting at -100 and 200 wide, a pointer at -50 gives 50 / 200 = 0.25, or 0.75
  // when the direction is reversed.
  float n = vertical ? (p.y - local.y) / extent : (p.x - local.x) / extent;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    n = 1 - n;
  SetNormalizedValue(std::clamp(n, 0.f, 1.f));
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.Get()) {
    // At n = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed; the other axis stays fully
    // stretched.
    glm::vec2 lo(0.f), hi(1.f);
    if (reversed)
      lo[axis] = 1 - n;
    else
      hi[axis] = n;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo(0.f), hi(1.f);
    // Equal anchors pin the handle to one point along the axis.
    lo[axis] = hi[axis] = reversed ? 1 - n : n;
    handle->SetAnchors(lo, hi);
  }
}

}  // namespace engine
