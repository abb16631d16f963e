/*
 * Derives the state from the pressed flag and interactability, then multiplies the matching colour
 * into the graphic's tint. Pointer, enable and interactable changes update the flag first and call
 * RefreshTint() after, since the tint is read from it.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::SetInteractable(bool value) {
  interactable = value;
  if (!value) pressed_ = false;
  RefreshTint();
}

SelectableState Selectable::State() const {
  // Disabled wins over a press still held.
  if (!IsInteractable()) return SelectableState::Disabled;
  return pressed_ ? SelectableState::Pressed : SelectableState::Normal;
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  Color c = colors.normalColor;
  switch (State()) {
    case SelectableState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectableState::Disabled:
      c = colors.disabledColor;
      break;
    case SelectableState::Normal:
      break;
  }
  const float m = colors.colorMultiplier;
  // Alpha is scaled too: 0.4 with a multiplier of 2 becomes 0.8.
  g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnEnable() {
  RefreshTint();
}

void Selectable::OnDisable() {
  pressed_ = false;
  RefreshTint();
}

void Selectable::OnPointerDown(const PointerData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshTint();
}

void Selectable::OnPointerUp(const PointerData&) {
  // No interactable check here, so a press ends even if the widget was disabled meanwhile.
  pressed_ = false;
  RefreshTint();
}

}  // namespace engine
