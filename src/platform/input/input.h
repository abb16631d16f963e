#pragma once
// Game code's view of the player's input, read from the current world's InputSystem:
//
//   if (engine::Input::GetKeyDown("z")) StartDrift();
//   float steer = engine::Input::GetAxis("Horizontal");
//   if (engine::Input::GetMouseButtonDown(0) || engine::Input::TouchCount() > 0) ...
//
// Without an input system everything reads as idle.

#include <string>
#include <string_view>

#include "platform/input/input_state.h"

namespace engine {

class Input {
 public:
  // The current world's input state, or null.
  static InputState* State();

  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  static bool AnyKey();
  static bool AnyKeyDown();

  static int TouchCount();
  static Touch GetTouch(int index);
  static bool IsPinching();
  static float PinchDistance();
  static float PreviousPinchDistance();

  static glm::vec2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  static glm::vec3 Acceleration();
  static bool HasAccelerometer();
  static bool GyroEnabled();
  static void SetGyroEnabled(bool enabled);

  static std::string TypedText();
};

}  // namespace engine
