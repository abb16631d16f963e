/*
 * Works out each frame whether a car's light is on and sets its intensity to defaultIntensity or
 * 0. The car is looked up among the parents once, in Awake; without one the light stays dark.
 */
#include "level/vehicle/vxt_light.h"

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(VXT_Light)

void VXT_Light::Awake() {
  car_ = gameObject().GetComponentInParent<VXT_CarControllerV3>();
}

void VXT_Light::Update() {
  VXT_CarControllerV3* car = car_.Get();
  if (!car || broken) {
    intensity = 0;
    return;
  }
  const bool drifting = VXT_GameLink::Level().IsDrifting();
  const bool boosting = car->inputs.boostInput >= 0.1f && car->NoS >= 2.f;
  bool lit = false;
  switch (lightType) {
    case LightType::BrakeLight:
      // Drifting cancels only the nitro part: braking at 0.1 or more lights it in a drift too.
      lit = (boosting && !drifting) || car->brakeInput >= 0.1f;
      break;
    case LightType::Nitro:
      lit = boosting || drifting;
      break;
    case LightType::ReverseLight:
      lit = car->direction == -1;
      break;
    case LightType::HeadLight:
    case LightType::ParkLight:
    case LightType::External:
      lit = true;
      break;
    default:
      lit = false;
      break;
  }
  intensity = lit ? defaultIntensity : 0.f;
}
