/*
 * Chooses one source of raw inputs per frame and passes it to the active player car. Update fills
 * the manager's own record, either from the static record that VXT_MobileButtons publishes or from
 * keys read as 0 or 1, then finds the car through VXT_SceneManager and copies five fields across.
 * Clutch, gear, orbit and scroll are left alone here.
 */
#include "level/vehicle/vxt_input_manager.h"

#include <algorithm>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "platform/assets/component_registry.h"
#include "platform/core/dev_mode.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

REGISTER_COMPONENT(VXT_InputManager)

VXT_InputManager& VXT_InputManager::Instance() {
  if (VXT_InputManager* m = instance.Get()) return *m;
  engine::GameObject& g = engine::World::Current()->CreateObject("VXT_InputManager");
  VXT_InputManager* m = g.AddComponent<VXT_InputManager>();
  instance.Set(m);
  return *m;
}

void VXT_InputManager::Awake() {
  if (!instance.Peek()) instance.Set(this);
}

bool VXT_InputManager::DevKeyDown(std::string_view key) {
  return engine::DevMode() && engine::Input::GetKeyDown(key);
}

void VXT_InputManager::Update() {
  const VXT_Settings& settings = VXT_Settings::Instance();
  if (settings.mobileControllerEnabled) {
    const VXT_Inputs& m = VXT_MobileButtons::mobileInputs;
    inputs.throttleInput = m.throttleInput;
    inputs.brakeInput = m.brakeInput;
    inputs.steerInput = m.steerInput;
    inputs.handbrakeInput = m.handbrakeInput;
    inputs.boostInput = m.boostInput;
  } else {
    auto key = [](std::string_view k) { return engine::Input::GetKey(k) ? 1.f : 0.f; };
    inputs.throttleInput = std::max(key("w"), key("up"));
    inputs.brakeInput = std::max(key("s"), key("down"));
    // Opposite keys cancel: D and A together give 1 - 1 = 0. D with the right arrow still gives 1,
    // because max does not add them.
    inputs.steerInput = std::max(key("d"), key("right")) - std::max(key("a"), key("left"));
    inputs.handbrakeInput = key("space");
    inputs.boostInput = std::max(key("shift"), key("n"));
  }
  // Get, not Instance(), so a scene without a registry does not gain one here.
  VXT_SceneManager* registry = VXT_SceneManager::instance.Get();
  VXT_CarControllerV3* car = registry ? registry->activePlayerVehicle.Get() : nullptr;
  // A car under external control keeps the inputs it already has.
  if (car && !car->externalController) {
    car->inputs.throttleInput = inputs.throttleInput;
    car->inputs.brakeInput = inputs.brakeInput;
    car->inputs.steerInput = inputs.steerInput;
    car->inputs.handbrakeInput = inputs.handbrakeInput;
    car->inputs.boostInput = inputs.boostInput;
  }
}
