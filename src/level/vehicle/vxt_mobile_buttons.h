#pragma once
// The on-screen controls canvas: each frame it shows the widgets of the control scheme, reads the
// buttons, the steering wheel, the stick and the tilt, and publishes one record of mobile inputs
// that the vehicle input manager hands to the player car.

#include <glm/vec3.hpp>

#include "level/vehicle/vxt_inputs.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class VXT_UIController;
class VXT_UISteeringWheelController;
class VXT_UIJoystick;
class VXT_CarControllerV3;

class VXT_MobileButtons : public engine::Component {
 public:
  engine::Ref<VXT_UIController> gasButton, brakeButton, leftButton, rightButton, handbrakeButton,
      NOSButton, NOSButtonSteeringWheel;
  engine::Ref<engine::GameObject> DummygasButton;
  engine::Ref<engine::GameObject> TiltIndication;
  engine::Ref<VXT_UISteeringWheelController> steeringWheel;
  engine::Ref<VXT_UIJoystick> joystick;
  RECORD_FIELDS(gasButton, brakeButton, leftButton, rightButton, handbrakeButton, NOSButton,
                NOSButtonSteeringWheel, DummygasButton, TiltIndication, steeringWheel, joystick)

  static inline VXT_Inputs mobileInputs;
  float throttleInput = 0, brakeInput = 0, leftInput = 0, rightInput = 0, steeringWheelInput = 0,
        handbrakeInput = 0, boostInput = 0, gyroInput = 0, joystickInput = 0;
  bool canUseNos = false;
  // While set the scheme leaves the buttons as they are (a lesson shows only its own).
  bool holdButtons = false;
  glm::vec3 orgBrakeButtonPos{0.f};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void CheckMobileButtons();
  void EnableButtons();
  void DisableButtons();
  void SetMobileInputs();

 private:
  void SchemeStep(float dt);
  void ReadOut();
  void TiltEasing(float dt);
  void Accelerometer(bool on);
  void BrakeToOrigin();
  engine::SubscriptionId vehicle_changed_{};
  bool started_ = false;
};
