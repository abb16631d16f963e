#pragma once
// A slider: a value between minValue and maxValue (whole numbers when asked), set by pressing or
// dragging along it. Setting the value raises onValueChanged when it changes;
// SetValueWithoutNotify does not (for filling it from stored preferences).

#include "platform/assets/ref_codec.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Stored as these numbers in scene files.
enum class SliderDirection : int {
  LeftToRight = 0,
  RightToLeft = 1,
  BottomToTop = 2,
  TopToBottom = 3
};

class Slider : public Selectable {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  UiEvent<float> onValueChanged{this, "onValueChanged"};
  RECORD_FIELDS_WITH_BASE(Selectable, direction, minValue, maxValue, wholeNumbers, value, fillRect,
                          handleRect, onValueChanged)

  void Awake() override;

  float Value() const { return value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  PointerMask HandledPointerEvents() const override {
    return Selectable::HandledPointerEvents() | kDragEvents;
  }
  void OnPointerDown(const PointerData& data) override;
  void OnBeginDrag(const PointerData& data) override { FollowPointer(data); }
  void OnDrag(const PointerData& data) override { FollowPointer(data); }

 private:
  float Constrain(float v) const;
  bool Set(float v, bool notify);
  void FollowPointer(const PointerData& data);
  void UpdateVisuals();
};

}  // namespace engine
