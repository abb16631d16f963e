/*
 * Turns touches on one on-screen control into an input value from 0 to 1. Pointer events and
 * ForcePressEnter only set the pressed state, through Press; Update then ramps `input` up or down
 * from it, or copies a slider's value. Toggle buttons keep their state after the finger lifts.
 * Nitro buttons also check the player car before latching, and report their boost version to the
 * car and the event hub.
 */
#include "level/vehicle/vxt_ui_controller.h"

#include <algorithm>

#include "data/event_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(VXT_UIController)

namespace {
VXT_CarControllerV3* PlayerCar() {
  VXT_SceneManager* m = VXT_SceneManager::instance.Get();
  return m ? m->activePlayerVehicle.Get() : nullptr;
}
}  // namespace

void VXT_UIController::Awake() {
  if (!button) button = gameObject().GetComponent<engine::Selectable>();
  if (!slider) slider = gameObject().GetComponent<engine::Slider>();
}

void VXT_UIController::OnEnable() {
  input = 0;
}
void VXT_UIController::OnDisable() {
  input = 0;
}

void VXT_UIController::OnPointerDown(const engine::PointerData&) {
  if (BtnType == ButtonType::Nitro) {
    VXT_CarControllerV3* car = PlayerCar();
    // Only real touches are checked for this; ForcePressEnter goes straight to Press.
    if (car && !car->isGrounded) return;  // no nitro in the air
  }
  Press();
}

void VXT_UIController::ForcePressEnter() {
  Press();
}

void VXT_UIController::OnPointerUp(const engine::PointerData&) {
  if (!IsToogle) pressing = false;
}

void VXT_UIController::SetBoostVersion(int version) {
  if (BtnType != ButtonType::Nitro) return;
  if (VXT_CarControllerV3* car = PlayerCar()) car->BoostVersion = static_cast<float>(version);
}

void VXT_UIController::Press() {
  if (IsToogle) {
    // A latched button cannot be tapped off; SetToogleInput(false) releases it. Further taps only
    // raise the version: with a threshold of 2, the second tap goes from 1 to 2 and a third just
    // vibrates.
    if (IgnoreButtonUp && CurrentToogleState) {
      if (IsDoubleTapAllowed && ButtonVersion < ButtonVersionThreshold) {
        ++ButtonVersion;
        if (BtnType == ButtonType::Nitro) {
          SetBoostVersion(ButtonVersion);
          if (EventManager* hub = EventManager::instance.Get())
            hub->OnCarBoosterVersionChange.Invoke(BtnType, ButtonVersion);
          if (GAManager* ga = GAManager::instance.Get())
            ga->NewDesignEvent("GamePlay:DoubleNitro:Start");
        }
      }
      Pulse();
      return;
    }
    CurrentToogleState = IgnoreButtonUp ? true : !CurrentToogleState;
    pressing = CurrentToogleState;
    if (BtnType == ButtonType::Nitro && CurrentToogleState) {
      VXT_CarControllerV3* car = PlayerCar();
      const bool can =
          car && car->NoS > 5.f && !VXT_GameLink::Level().IsDrifting() && car->direction == 1;
      if (!can) {
        // Undoes the latch set above, so the next tap is tried afresh instead of counting as a
        // double tap. A NoS of exactly 5 is refused.
        CurrentToogleState = false;
        pressing = false;
        return;
      }
      if (EventManager* hub = EventManager::instance.Get())
        hub->OnCarBoosterVersionChange.Invoke(BtnType, ButtonVersion);
    }
    Pulse();
    return;
  }
  pressing = true;
  // Gives full input at once, without waiting for Update.
  if (IgnoreSenstivity) input = 1;
  Pulse();
}

void VXT_UIController::SetToogleInput(bool state) {
  CurrentToogleState = state;
  pressing = state;
  if (!state && IsDoubleTapAllowed) {
    ButtonVersion = 1;
    if (BtnType == ButtonType::Nitro) {
      SetBoostVersion(1);
      if (EventManager* hub = EventManager::instance.Get())
        hub->OnCarBoosterVersionChange.Invoke(ButtonType::Nitro, 1);
    }
  }
}

void VXT_UIController::Pulse() const {
  switch (Vibration) {
    case VibrationType::Light:
      engine::Haptics::Light();
      break;
    case VibrationType::Medium:
      engine::Haptics::Medium();
      break;
    case VibrationType::Hard:
      engine::Haptics::Heavy();
      break;
    case VibrationType::None:
      break;
  }
}

void VXT_UIController::Update() {
  // While forced, `input` keeps the value it was given, with no ramp to change it.
  if (ForcedPressing) return;
  if (engine::Selectable* b = button.Get(); b && !b->IsInteractable()) pressing = false;
  if (engine::Slider* s = slider.Get()) {
    if (pressing) {
      input = s->Value();
    } else {
      s->SetValueWithoutNotify(0);
      input = 0;
    }
    return;
  }
  const VXT_Settings& settings = VXT_Settings::Instance();
  const float dt = engine::Time::deltaTime();
  // At sensitivity 3 a press takes a third of a second to reach 1; at gravity 5 a release takes
  // 0.2 s to return to 0.
  if (pressing)
    input = IgnoreSenstivity ? 1.f : input + settings.UIButtonSensitivity * dt;
  else
    input = IgnoreSenstivity ? 0.f : input - settings.UIButtonGravity * dt;
  input = std::clamp(input, 0.f, 1.f);
}
