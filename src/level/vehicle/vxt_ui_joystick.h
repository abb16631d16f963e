/*
 * Holds the stick's vector between pointer events for others to read through InputHorizontal and
 * InputVertical. Down and drag events go to DragTo, which sets the vector; up, end of drag,
 * enabling and disabling go to Release, which zeroes it.
 */
#pragma once
// An on-screen stick: a drag from the background's centre gives a vector of -1..1 per axis.

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

class VXT_UIJoystick : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<engine::RectTransform> backgroundSprite;
  engine::Ref<engine::RectTransform> handleSprite;
  engine::Ref<engine::GameObject> _refCam;
  RECORD_FIELDS(backgroundSprite, handleSprite, _refCam)

  glm::vec2 inputVector{0.f};
  // The background's centre in screen points, read once in Start; it stays at the origin when
  // there is no background.
  glm::vec2 joystickPosition{0.f};

  float InputHorizontal() const { return inputVector.x; }
  float InputVertical() const { return inputVector.y; }

  void Start() override;
  // Clearing on both enable and disable keeps a held direction from surviving while the stick is
  // hidden.
  void OnEnable() override { Release(); }
  void OnDisable() override { Release(); }
  engine::PointerMask HandledPointerEvents() const override {
    return engine::PointerBit(engine::PointerEventKind::Down) |
           engine::PointerBit(engine::PointerEventKind::Up) | engine::kDragEvents;
  }
  void OnPointerDown(const engine::PointerData& data) override { DragTo(data.position); }
  void OnDrag(const engine::PointerData& data) override { DragTo(data.position); }
  void OnPointerUp(const engine::PointerData&) override { Release(); }
  void OnEndDrag(const engine::PointerData&) override { Release(); }
  void DragTo(glm::vec2 screen_point);

 private:
  void Release();
};
