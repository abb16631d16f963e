#pragma once
// One on-screen vehicle button (gas, brake, left, right, handbrake, nitro). Its `input` rises
// while pressed and falls when released by the settings' button sensitivity and gravity; a toggle
// button holds its state, and the nitro button has a second, double-tap level.

#include "data/enumerations.h"
#include "level/vehicle/vxt_enums.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"

namespace engine {
class Selectable;
class Slider;
}  // namespace engine

class VXT_UIController : public engine::Component, public engine::PointerHandler {
 public:
  float input = 0;
  bool ForcedPressing = false;
  bool pressing = false;
  bool IsToogle = false;
  bool CurrentToogleState = false;
  bool IgnoreSenstivity = false;
  ButtonType BtnType = ButtonType::None;
  bool IsDoubleTapAllowed = false;
  int ButtonVersion = 1;
  int ButtonVersionThreshold = 1;
  bool IgnoreButtonUp = false;
  VibrationType Vibration = VibrationType::None;
  RECORD_FIELDS(input, ForcedPressing, pressing, IsToogle, CurrentToogleState, IgnoreSenstivity,
                BtnType, IsDoubleTapAllowed, ButtonVersion, ButtonVersionThreshold, IgnoreButtonUp,
                Vibration)

  engine::Ref<engine::Selectable> button;
  engine::Ref<engine::Slider> slider;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Value updates run after the other components' updates.
  int ExecutionOrder() const override { return 100; }

  engine::PointerMask HandledPointerEvents() const override {
    return engine::PointerBit(engine::PointerEventKind::Down) |
           engine::PointerBit(engine::PointerEventKind::Up);
  }
  void OnPointerDown(const engine::PointerData& data) override;
  void OnPointerUp(const engine::PointerData& data) override;
  // The press without the in-air test (the tutorial presses for the player).
  void ForcePressEnter();
  void SetToogleInput(bool state);

 private:
  void Press();
  void Pulse() const;
  void SetBoostVersion(int version);
};
