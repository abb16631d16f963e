#include "level/vehicle/vxt_input_manager.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The one of two inputs that is further from rest: a held key wins over a released button and
// the other way round, and a steer keeps its sign.
float Stronger(float a, float b) {
  return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

VXT_Inputs VXT_InputManager::KeyboardInputs() {
  auto key = [](std::string_view k) { return engine::Input::GetKey(k) ? 1.f : 0.f; };
  VXT_Inputs k;
  k.throttleInput = std::max(key("w"), key("up"));
  k.brakeInput = std::max(key("s"), key("down"));
  k.steerInput = std::max(key("d"), key("right")) - std::max(key("a"), key("left"));
  k.handbrakeInput = key("space");
  k.boostInput = std::max(key("shift"), key("n"));
  return k;
}

void VXT_InputManager::Update() {
  // The keyboard always counts; with the on-screen controls on, each input takes the stronger
  // of the key and the on-screen control, so a machine with both can use either.
  const VXT_Inputs keys = KeyboardInputs();
  inputs.throttleInput = keys.throttleInput;
  inputs.brakeInput = keys.brakeInput;
  inputs.steerInput = keys.steerInput;
  inputs.handbrakeInput = keys.handbrakeInput;
  inputs.boostInput = keys.boostInput;
  if (VXT_Settings::Instance().mobileControllerEnabled) {
    const VXT_Inputs& m = VXT_MobileButtons::mobileInputs;
    inputs.throttleInput = Stronger(inputs.throttleInput, m.throttleInput);
    inputs.brakeInput = Stronger(inputs.brakeInput, m.brakeInput);
    inputs.steerInput = Stronger(inputs.steerInput, m.steerInput);
    inputs.handbrakeInput = Stronger(inputs.handbrakeInput, m.handbrakeInput);
    inputs.boostInput = Stronger(inputs.boostInput, m.boostInput);
  }
  VXT_SceneManager* registry = VXT_SceneManager::instance.Get();
  VXT_CarControllerV3* car = registry ? registry->activePlayerVehicle.Get() : nullptr;
  if (car && !car->externalController) {
    car->inputs.throttleInput = inputs.throttleInput;
    car->inputs.brakeInput = inputs.brakeInput;
    car->inputs.steerInput = inputs.steerInput;
    car->inputs.handbrakeInput = inputs.handbrakeInput;
    car->inputs.boostInput = inputs.boostInput;
  }
}
