#pragma once
// One raw input event, queued by the window backend or the automation script and applied at the
// start of the next frame's update.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace engine {

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    AxisOverride,  // a script sets a named axis
    AxisRelease,   // the axis follows its keys again
    Acceleration,  // the device's accelerometer
    Text,          // typed characters (UTF-8)
  };
  Kind kind = Kind::KeyDown;
  std::string name;         // key, axis or typed text
  int id = 0;               // touch finger id or mouse button
  glm::vec2 position{0.f};  // screen pixels, origin bottom-left
  glm::vec3 vector{0.f};    // acceleration
  float value = 0;          // axis value

  static InputEvent Key(std::string key, bool down) {
    InputEvent e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.name = std::move(key);
    return e;
  }
  static InputEvent Touch(Kind kind, int finger, glm::vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.id = finger;
    e.position = at;
    return e;
  }
  static InputEvent Mouse(Kind kind, int button, glm::vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.id = button;
    e.position = at;
    return e;
  }
  static InputEvent Axis(std::string axis, float v) {
    InputEvent e;
    e.kind = Kind::AxisOverride;
    e.name = std::move(axis);
    e.value = v;
    return e;
  }
  static InputEvent ReleaseAxis(std::string axis) {
    InputEvent e;
    e.kind = Kind::AxisRelease;
    e.name = std::move(axis);
    return e;
  }
  static InputEvent Tilt(glm::vec3 acceleration) {
    InputEvent e;
    e.kind = Kind::Acceleration;
    e.vector = acceleration;
    return e;
  }
  static InputEvent Typed(std::string text) {
    InputEvent e;
    e.kind = Kind::Text;
    e.name = std::move(text);
    return e;
  }
};

}  // namespace engine
