#pragma once
// A button: a tap (press and release over it) runs its click listeners, the scene's first and
// then those added at run time, while it is active and interactable.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
 public:
  UiEvent<> onClick{this, "onClick"};
  RECORD_FIELDS_WITH_BASE(Selectable, onClick)

  // What a tap does: runs the listeners when active, enabled and interactable. Returns whether
  // they ran. (onClick.Invoke() runs them regardless, as game code that presses for the player.)
  bool Click();

  PointerMask HandledPointerEvents() const override {
    return Selectable::HandledPointerEvents() | PointerBit(PointerEventKind::Click);
  }
  void OnPointerClick(const PointerData&) override { Click(); }
};

}  // namespace engine
