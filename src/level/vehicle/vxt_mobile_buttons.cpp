/*
 * Turns the on-screen widgets into one shared record of driving inputs, once per frame. Update
 * first lets SchemeStep show, hide and move widgets for the selected control scheme, then ReadOut
 * copies their values into fields, and SetMobileInputs combines those fields into the static
 * mobileInputs. That order matters: the automatic throttle is written to the gas button and
 * reaches the record because the buttons are read afterwards. Start, and each vehicle change while
 * the component is enabled, reset the basic visibility through CheckMobileButtons.
 */
#include "level/vehicle/vxt_mobile_buttons.h"

#include <algorithm>
#include <cmath>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_input_manager.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_ui_joystick.h"
#include "level/vehicle/vxt_ui_steering_wheel_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/input/input.h"

REGISTER_COMPONENT(VXT_MobileButtons)

namespace {
void Show(engine::GameObject* g, bool on) {
  if (g && g->ActiveSelf() != on) g->SetActive(on);
}
template <class T>
void Show(const engine::Ref<T>& c, bool on) {
  if (T* t = c.Get()) Show(&t->gameObject(), on);
}
template <class T>
bool Active(const engine::Ref<T>& c) {
  T* t = c.Get();
  return t && t->gameObject().ActiveInHierarchy();
}
// A missing or hidden button reads 0.
float Value(const engine::Ref<VXT_UIController>& b) {
  return Active(b) ? b->input : 0.f;
}
}  // namespace

void VXT_MobileButtons::Start() {
  // The position is taken here, before Update can move the brake onto the left button;
  // BrakeToOrigin relies on it.
  if (VXT_UIController* brake = brakeButton.Get())
    orgBrakeButtonPos = brake->transform().Position();
  started_ = true;
  CheckMobileButtons();
}

void VXT_MobileButtons::OnEnable() {
  // The car passed by the event is ignored, because visibility depends on the settings alone. The
  // id is kept so that OnDisable can drop this same subscription.
  vehicle_changed_ = VXT_SceneManager::OnVehicleChanged.Add(
      this, [this](VXT_CarControllerV3*) { CheckMobileButtons(); });
}

void VXT_MobileButtons::OnDisable() {
  VXT_SceneManager::OnVehicleChanged.Remove(vehicle_changed_);
}

void VXT_MobileButtons::CheckMobileButtons() {
  if (VXT_Settings::Instance().mobileControllerEnabled)
    EnableButtons();
  else
    DisableButtons();
}

void VXT_MobileButtons::EnableButtons() {
  for (auto* b : {&gasButton, &brakeButton, &handbrakeButton}) Show(*b, true);
}

void VXT_MobileButtons::DisableButtons() {
  for (auto* b : {&gasButton, &brakeButton, &leftButton, &rightButton, &handbrakeButton, &NOSButton,
                  &NOSButtonSteeringWheel})
    Show(*b, false);
  Show(DummygasButton.Get(), false);
  Show(TiltIndication.Get(), false);
  Show(steeringWheel, false);
  Show(joystick, false);
}

void VXT_MobileButtons::Update() {
  const float dt = engine::Time::deltaTime();
  if (VXT_Settings::Instance().mobileControllerEnabled && !holdButtons) SchemeStep(dt);
  ReadOut();
  SetMobileInputs();
}

// Switches the gyro off only if gyroUsed is set, so the repeated calls from the touch schemes do
// nothing after the first.
void VXT_MobileButtons::Accelerometer(bool on) {
  VXT_InputManager& manager = VXT_InputManager::Instance();
  if (on) {
    engine::Input::SetGyroEnabled(true);
    manager.gyroUsed = true;
  } else if (manager.gyroUsed) {
    engine::Input::SetGyroEnabled(false);
    manager.gyroUsed = false;
  }
}

void VXT_MobileButtons::TiltEasing(float dt) {
  if (!engine::Input::HasAccelerometer()) return;
  const float a = engine::Input::Acceleration().x;
  // Moves a share of the remaining gap each frame: with sensitivity 2.5 a tilt of 0.2 aims at 0.5,
  // and from 0 a frame of 0.02 s covers 10%, giving 0.05. The clamp stops a frame longer than 0.2
  // s from overshooting.
  gyroInput +=
      (a * VXT_Settings::Instance().gyroSensitivity - gyroInput) * std::clamp(5.f * dt, 0.f, 1.f);
}

void VXT_MobileButtons::BrakeToOrigin() {
  if (VXT_UIController* brake = brakeButton.Get())
    if (brake->transform().Position() != orgBrakeButtonPos)
      brake->transform().SetPosition(orgBrakeButtonPos);
}

void VXT_MobileButtons::SchemeStep(float dt) {
  const VXT_Settings& settings = VXT_Settings::Instance();
  auto brake_to_left = [this] {
    if (brakeButton && leftButton)
      brakeButton->transform().SetPosition(leftButton->transform().Position());
  };
  switch (settings.mobileController) {
    case MobileController::TouchScreen:
      Accelerometer(false);
      gyroInput = 0;
      Show(leftButton, true);
      Show(rightButton, true);
      Show(DummygasButton.Get(), true);
      Show(NOSButton, canUseNos);
      Show(TiltIndication.Get(), false);
      Show(steeringWheel, false);
      Show(joystick, false);
      BrakeToOrigin();
      break;
    case MobileController::Gyro:
      Accelerometer(true);
      TiltEasing(dt);
      Show(DummygasButton.Get(), true);
      Show(TiltIndication.Get(), true);
      Show(NOSButton, canUseNos);
      Show(steeringWheel, false);
      Show(joystick, false);
      Show(leftButton, false);
      Show(rightButton, false);
      brake_to_left();
      break;
    case MobileController::SteeringWheel: {
      Accelerometer(false);
      gyroInput = 0;
      // Must be read before Show switches the wheel on; it is true just on the frame the wheel
      // appears, so the brake is moved back once rather than each frame.
      const bool anew = steeringWheel && !steeringWheel->gameObject().ActiveSelf();
      Show(steeringWheel, true);
      Show(DummygasButton.Get(), true);
      Show(TiltIndication.Get(), false);
      Show(joystick, false);
      Show(leftButton, false);
      Show(rightButton, false);
      if (anew) BrakeToOrigin();
      break;
    }
    case MobileController::Joystick: {
      Accelerometer(false);
      gyroInput = 0;
      const bool anew = joystick && !joystick->gameObject().ActiveSelf();
      Show(joystick, true);
      Show(DummygasButton.Get(), true);
      Show(NOSButton, canUseNos);
      Show(steeringWheel, false);
      Show(leftButton, false);
      Show(rightButton, false);
      if (anew) BrakeToOrigin();
      break;
    }
    case MobileController::GyroAndAutoThrottle:
      Accelerometer(true);
      TiltEasing(dt);
      Show(TiltIndication.Get(), true);
      Show(NOSButton, canUseNos);
      Show(DummygasButton.Get(), false);
      Show(steeringWheel, false);
      Show(joystick, false);
      Show(leftButton, false);
      Show(rightButton, false);
      brake_to_left();
      // The car drives itself until the brake is held.
      mobileInputs.throttleInput = 1;
      // ReadOut sees this press later in the same frame and passes it on as full throttle. Any
      // brake value above 0, even one still falling after release, stops the press from being
      // renewed.
      if (Value(brakeButton) == 0.f)
        if (VXT_UIController* gas = gasButton.Get()) gas->input = 1;
      break;
  }
}

void VXT_MobileButtons::ReadOut() {
  // Gas and brake count only once their buttons' values reach 1.
  throttleInput = std::floor(Value(gasButton));
  brakeInput = std::floor(Value(brakeButton));
  leftInput = Value(leftButton);
  rightInput = Value(rightButton);
  handbrakeInput = Value(handbrakeButton);
  // The two nitro buttons count as one: 0.6 and 0.6 add to 1.2, clamp to 1 and give boost 1, while
  // a single 0.6 floors to 0.
  boostInput = std::floor(std::clamp(Value(NOSButton) + Value(NOSButtonSteeringWheel), 0.f, 1.f));
  if (Active(steeringWheel)) steeringWheelInput = steeringWheel->input;
  if (Active(joystick)) joystickInput = joystick->InputHorizontal();
}

void VXT_MobileButtons::SetMobileInputs() {
  VXT_SceneManager* registry = VXT_SceneManager::instance.Get();
  VXT_CarControllerV3* car = registry ? registry->activePlayerVehicle.Get() : nullptr;
  // SchemeStep has already run this frame, so the nitro button follows a change of car one frame
  // later.
  canUseNos = car && car->useNOS;
  mobileInputs.throttleInput = throttleInput;
  mobileInputs.brakeInput = brakeInput;
  // The steering sources add up: right 1 and left 0.4 give 0.6 when the others are 0.
  mobileInputs.steerInput = rightInput - leftInput + steeringWheelInput + gyroInput + joystickInput;
  mobileInputs.handbrakeInput = handbrakeInput;
  mobileInputs.boostInput = boostInput;
}
