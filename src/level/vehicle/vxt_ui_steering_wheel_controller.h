#pragma once
// The on-screen steering wheel: a finger turns it by the change of its bearing around the centre
// (clockwise to the right), up to ±steeringWheelMaximumsteerAngle; let go, it runs back to the
// middle. Its `input` is the turn as a fraction of full lock in steps of 0.01.

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

class VXT_UISteeringWheelController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> steeringWheelGameObject;
  engine::Ref<engine::Image> steeringWheelTexture;
  float input = 0;
  float steeringWheelAngle = 0;
  float steeringWheelMaximumsteerAngle = 270;
  float steeringWheelResetPosSpeed = 20;
  float steeringWheelCenterDeadZoneRadius = 5;
  engine::Ref<engine::RectTransform> steeringWheelRect;
  engine::Ref<engine::CanvasGroup> steeringWheelCanvasGroup;
  float steeringWheelTempAngle = 0;  // the touch's bearing at the last step
  float steeringWheelNewAngle = 0;
  bool steeringWheelPressed = false;
  glm::vec2 steeringWheelCenter{0.f};
  glm::vec2 steeringWheelTouchPos{0.f};
  RECORD_FIELDS(steeringWheelGameObject, steeringWheelTexture, input, steeringWheelAngle,
                steeringWheelMaximumsteerAngle, steeringWheelResetPosSpeed,
                steeringWheelCenterDeadZoneRadius, steeringWheelRect, steeringWheelCanvasGroup)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  bool IsPressed() const { return steeringWheelPressed; }
  float GetSteeringWheelInput() const;
  void SteeringWheelControlling();
  // Bearing of a screen point around the centre: 0 straight up .. 180 straight down.
  float Bearing(glm::vec2 point) const;

  void OnPointerDown(const engine::PointerData& data);
  void OnDrag(const engine::PointerData& data);
  void OnEndDrag(const engine::PointerData& data);

 private:
  void SteeringWheelEventsInit();
  engine::Ref<engine::PointerEvents> relay_;
};
