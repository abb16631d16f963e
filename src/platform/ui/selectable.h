#pragma once
// Base of the widgets that take input (button, slider, input field): the interactable switch
// (combined with the canvas groups above) and the state colours it tints its graphic with.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  RECORD_FIELDS(normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                colorMultiplier, fadeDuration)
};

enum class SelectableState { Normal, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // empty: the graphic on the same object
  ColorBlock colors;
  RECORD_FIELDS(interactable, targetGraphic, colors)

  // The own switch and every canvas group above.
  bool IsInteractable() const;
  void SetInteractable(bool value);
  SelectableState State() const;
  bool IsPressed() const { return pressed_; }
  Graphic* TargetGraphic() const;
  // Tints the target graphic with the state's colour (also done by the UI system each frame, so
  // canvas-group changes show).
  void RefreshTint();

  void OnEnable() override;
  void OnDisable() override;

  PointerMask HandledPointerEvents() const override {
    return PointerBit(PointerEventKind::Down) | PointerBit(PointerEventKind::Up);
  }
  void OnPointerDown(const PointerData& data) override;
  void OnPointerUp(const PointerData& data) override;

 protected:
  bool pressed_ = false;
};

}  // namespace engine
