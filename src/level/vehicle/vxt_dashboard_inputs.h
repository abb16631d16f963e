#pragma once
// The dashboard's reader of the player car: its reset button resets the car; a second after it
// starts it notes whether the car is driven by a driver component (the autopilot).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class VXT_CarControllerV3;

class VXT_DashboardInputs : public engine::Component {
 public:
  engine::Ref<VXT_CarControllerV3> vehicle;
  bool IsAIPlayerCar = false;
  RECORD_FIELDS(IsAIPlayerCar)

  INVOKABLE(VXT_DashboardInputs, CheckPlayerCarStatus)

  void Start() override;
  void ResetTheCar();
  void CheckPlayerCarStatus();
};
