/*
 * Turns finger movement on the wheel picture into a wheel angle and a steering fraction. Awake
 * finds the picture and hooks the pointer handlers to it; the handlers only store the press and
 * the touch point. LateUpdate then publishes `input` from the current angle and afterwards turns
 * the wheel, so `input` shows the angle reached in the previous frame.
 */
#include "level/vehicle/vxt_ui_steering_wheel_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "level/vehicle/vxt_settings.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"

REGISTER_COMPONENT(VXT_UISteeringWheelController)

void VXT_UISteeringWheelController::Awake() {
  steeringWheelTexture = gameObject().GetComponent<engine::Image>();
  if (!(steeringWheelRect && !steeringWheelTexture) && steeringWheelTexture) {
    engine::GameObject& picture = steeringWheelTexture->gameObject();
    steeringWheelGameObject = &picture;
    steeringWheelRect = picture.GetComponent<engine::RectTransform>();
    steeringWheelCanvasGroup = picture.GetComponent<engine::CanvasGroup>();
    // SteeringWheelControlling treats a missing canvas group as no usable wheel and returns early,
    // so one is added here.
    if (!steeringWheelCanvasGroup)
      steeringWheelCanvasGroup = picture.AddComponent<engine::CanvasGroup>();
    const glm::vec3 p = picture.transform().Position();
    steeringWheelCenter = glm::vec2(p.x, p.y);
    SteeringWheelEventsInit();
  }
}

void VXT_UISteeringWheelController::SteeringWheelEventsInit() {
  engine::GameObject* wheel = steeringWheelGameObject.Get();
  if (!wheel) return;
  engine::PointerEvents* relay = wheel->GetComponent<engine::PointerEvents>();
  // This class is not a PointerHandler itself, so its handlers receive events through a relay on
  // the picture.
  if (!relay) relay = wheel->AddComponent<engine::PointerEvents>();
  relay_ = relay;
  relay->Add(engine::PointerEventKind::Down, this, &VXT_UISteeringWheelController::OnPointerDown);
  relay->Add(engine::PointerEventKind::Drag, this, &VXT_UISteeringWheelController::OnDrag);
  relay->Add(engine::PointerEventKind::EndDrag, this, &VXT_UISteeringWheelController::OnEndDrag);
}

void VXT_UISteeringWheelController::OnEnable() {
  steeringWheelPressed = false;
  input = 0;
}

void VXT_UISteeringWheelController::OnDisable() {
  steeringWheelPressed = false;
  input = 0;
}

float VXT_UISteeringWheelController::Bearing(glm::vec2 point) const {
  const glm::vec2 d = point - steeringWheelCenter;
  const float length = glm::length(d);
  // A point exactly on the centre has no direction; returning 0 avoids dividing by zero.
  if (length <= 0.f) return 0.f;
  // The clamp stops rounding from pushing the value outside acos's range, which would give NaN. A
  // point level with the centre gives 90 on either side.
  return glm::degrees(std::acos(std::clamp(d.y / length, -1.f, 1.f)));
}

void VXT_UISteeringWheelController::OnPointerDown(const engine::PointerData& data) {
  steeringWheelPressed = true;
  steeringWheelTouchPos = data.position;
  // The first turning step measures its change from here, so touching the wheel does not make it
  // jump.
  steeringWheelTempAngle = Bearing(data.position);
}

void VXT_UISteeringWheelController::OnDrag(const engine::PointerData& data) {
  steeringWheelTouchPos = data.position;
}

void VXT_UISteeringWheelController::OnEndDrag(const engine::PointerData&) {
  steeringWheelPressed = false;
}

float VXT_UISteeringWheelController::GetSteeringWheelInput() const {
  if (steeringWheelMaximumsteerAngle == 0.f) return 0.f;
  // Halves go to the even neighbour.
  return std::nearbyint(steeringWheelAngle / steeringWheelMaximumsteerAngle * 100.f) / 100.f;
}

void VXT_UISteeringWheelController::LateUpdate() {
  if (VXT_Settings::Instance().mobileController != MobileController::SteeringWheel) return;
  input = GetSteeringWheelInput();
  SteeringWheelControlling();
}

void VXT_UISteeringWheelController::SteeringWheelControlling() {
  engine::GameObject* wheel = steeringWheelGameObject.Get();
  if (!steeringWheelCanvasGroup || !steeringWheelRect ||
      VXT_Settings::Instance().mobileController != MobileController::SteeringWheel) {
    if (wheel && wheel != &gameObject()) wheel->SetActive(false);
    return;
  }
  if (wheel && !wheel->ActiveSelf()) wheel->SetActive(true);
  if (steeringWheelPressed) {
    steeringWheelNewAngle = Bearing(steeringWheelTouchPos);
    // Near the centre a tiny movement swings the bearing widely, so the angle is left alone there.
    // The last bearing is still updated below, so leaving the zone causes no jump.
    if (glm::length(steeringWheelTouchPos - steeringWheelCenter) >
        steeringWheelCenterDeadZoneRadius) {
      const float change = steeringWheelNewAngle - steeringWheelTempAngle;
      // Clockwise movement raises the bearing on the right but lowers it on the left, hence the
      // sign. Going from 80 to 90 on the right and from 90 to 80 on the left both add 10.
      steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? change : -change;
    }
    steeringWheelAngle = std::clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle,
                                    steeringWheelMaximumsteerAngle);
    steeringWheelTempAngle = steeringWheelNewAngle;
  } else if (std::fabs(steeringWheelAngle) > 0.0001f) {
    // Angles smaller than the reset speed snap to 0. With a speed of 20 and frames of 0.01 s the
    // step is 20 degrees, so 270 falls to 250 and on down to 10, then to 0.
    if (std::fabs(steeringWheelAngle) < steeringWheelResetPosSpeed) {
      steeringWheelAngle = 0;
    } else {
      const float step = steeringWheelResetPosSpeed * 100.f * engine::Time::deltaTime();
      steeringWheelAngle = steeringWheelAngle > 0.f ? std::max(0.f, steeringWheelAngle - step)
                                                    : std::min(0.f, steeringWheelAngle + step);
    }
  }
  // The angle counts clockwise as positive, while a positive turn about z is counterclockwise,
  // hence the minus.
  steeringWheelRect->transform().SetLocalRotation(
      glm::angleAxis(glm::radians(-steeringWheelAngle), glm::vec3(0, 0, 1)));
}
