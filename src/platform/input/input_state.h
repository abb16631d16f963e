#pragma once
// What the player is doing this frame: keys held and pressed or released this frame (frame-exact
// edges), touches with their phases, the mouse, named axes, the accelerometer and typed text.
// The InputSystem fills it at the start of each frame from queued events.
//
// Mouse simulation: the first finger down also drives mouse button 0 and the mouse position, so
// "a mouse press or any touch" checks work the same on a phone and in scripts.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.f};
  glm::vec2 deltaPosition{0.f};  // movement this frame
  glm::vec2 beganPosition{0.f};
  bool began = false;  // went down this frame
  bool ended = false;  // lifted (or cancelled) this frame; it may have begun this frame too
};

struct AxisDefinition {
  std::string name;
  std::vector<std::string> positive, negative;  // key names
  float gravity = 3;                            // per second back to 0 when no key is held
  float sensitivity = 3;                        // per second toward the held direction
  bool snap = true;                             // reversing jumps through 0 at once
};

class InputState {
 public:
  InputState();

  // Keys by name, case-insensitive ("E", "space", "LeftArrow").
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;
  bool AnyKey() const { return !held_keys_.empty(); }
  bool AnyKeyDown() const { return !down_keys_.empty(); }

  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // An empty touch (finger id -1) when out of range.
  Touch GetTouch(int index) const;
  // Two or more fingers: the distance between the first two now and a frame ago.
  bool IsPinching() const { return touches_.size() >= 2; }
  float PinchDistance() const;
  float PreviousPinchDistance() const;

  glm::vec2 MousePosition() const { return mouse_position_; }
  glm::vec2 MouseDelta() const { return mouse_delta_; }
  // Where button 0 went down (this frame's press).
  glm::vec2 MouseDownPosition() const { return mouse_down_position_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool simulateMouseWithTouches = true;

  // Named axes in -1..1: "Horizontal" (a/d, arrows), "Vertical" (w/s, arrows), eased by their
  // sensitivity and gravity; "Mouse X" and "Mouse Y" are the mouse's movement x 0.1. A script
  // override replaces an axis's value until released.
  float GetAxis(std::string_view axis) const;
  float GetAxisRaw(std::string_view axis) const;
  void DefineAxis(AxisDefinition axis);
  bool HasAxis(std::string_view axis) const;

  // (0, 0, -1) lying flat; x grows when the device tilts right.
  glm::vec3 Acceleration() const { return acceleration_; }
  bool HasAccelerometer() const { return has_accelerometer_; }
  void SetHasAccelerometer(bool present) { has_accelerometer_ = present; }
  bool GyroEnabled() const { return gyro_enabled_; }
  void SetGyroEnabled(bool enabled) { gyro_enabled_ = enabled; }

  // Characters typed this frame.
  const std::string& TypedText() const { return typed_; }

  // Frame steps, called by the InputSystem.
  void BeginFrame();
  void Apply(const InputEvent& event);
  void EndFrame(float unscaled_delta);

 private:
  struct AxisState {
    AxisDefinition definition;
    float value = 0;
    float raw = 0;
  };
  Touch* FindTouch(int id);
  void MouseButton(int button, bool down, glm::vec2 at);
  void MouseTo(glm::vec2 at);

  std::set<std::string> held_keys_, down_keys_, up_keys_;
  std::vector<Touch> touches_;
  glm::vec2 mouse_position_{0.f}, mouse_delta_{0.f}, mouse_down_position_{0.f};
  std::set<int> held_buttons_, down_buttons_, up_buttons_;
  std::optional<int> mouse_touch_;
  std::map<std::string, AxisState, std::less<>> axes_;
  std::map<std::string, float, std::less<>> overrides_;
  glm::vec3 acceleration_{0.f, 0.f, -1.f};
  bool has_accelerometer_ = false;
  bool gyro_enabled_ = false;
  std::string typed_;
};

}  // namespace engine
