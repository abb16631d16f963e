#pragma once
// A car light: head, brake, reverse, indicator, park, high-beam, external or nitro light. Brake
// lights also light fully while nitro boosts; nitro lights while nitro boosts or the car drifts.

#include "level/vehicle/vxt_enums.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class VXT_CarControllerV3;

class VXT_Light : public engine::Component {
 public:
  LightType lightType = LightType::HeadLight;
  float defaultIntensity = 1;
  bool broken = false;
  RECORD_FIELDS(lightType, defaultIntensity, broken)

  bool parkLightFound = false, highBeamLightFound = false;
  // What the light shows this frame (0 off .. defaultIntensity).
  float intensity = 0;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<VXT_CarControllerV3> car_;
};
