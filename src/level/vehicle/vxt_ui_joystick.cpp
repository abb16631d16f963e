/*
 * Turns a drag into a stick vector and moves the handle to match; a drag is measured from the
 * centre that Start stores, so DragTo relies on Start having run.
 */
#include "level/vehicle/vxt_ui_joystick.h"

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(VXT_UIJoystick)

void VXT_UIJoystick::Start() {
  // Under the screen-space controls canvas world positions are screen points.
  if (engine::RectTransform* bg = backgroundSprite.Get()) {
    const glm::vec3 p = bg->transform().Position();
    joystickPosition = glm::vec2(p.x, p.y);
  }
}

void VXT_UIJoystick::DragTo(glm::vec2 screen_point) {
  engine::RectTransform* bg = backgroundSprite.Get();
  if (!bg) return;
  const glm::vec2 d = screen_point - joystickPosition;
  const float r = bg->sizeDelta.x / 2.f;
  const float length = glm::length(d);
  // Inside the background's half width the vector grows with distance; beyond it only direction
  // counts. With a width of 200, 50 points right gives (0.5, 0), 300 gives (1, 0).
  if (r > 0.f && length <= r)
    inputVector = d / r;
  else
    inputVector = length <= 0.00001f ? glm::vec2(0.f) : d / length;
  if (engine::RectTransform* handle = handleSprite.Get())
    handle->SetAnchoredPosition(inputVector * r);
}

void VXT_UIJoystick::Release() {
  inputVector = glm::vec2(0.f);
  if (engine::RectTransform* handle = handleSprite.Get())
    handle->SetAnchoredPosition(glm::vec2(0.f));
}
