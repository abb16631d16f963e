// Automation commands that play keys, axes, tilt and typed text into the input system: key-down K,
// key-up K, axis NAME V (V from -1 to 1, or "off" to give the axis back to its keys), tilt X (the
// accelerometer's x) and type TEXT (into the focused text field). They take effect at the start
// of the next frame.

#include <charconv>
#include <cmath>
#include <string>

#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine {
namespace {

bool ParseNumber(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

ScriptStatus Key(const ScriptArgs& a, ScriptContext& ctx, bool down) {
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (!in) return ScriptStatus::Fail("the game has no input system");
  in->Push(InputEvent::Key(a[1], down));
  return ScriptStatus::Done();
}

ScriptStatus Axis(const ScriptArgs& a, ScriptContext& ctx) {
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (!in) return ScriptStatus::Fail("the game has no input system");
  if (!in->state().HasAxis(a[1]))
    return ScriptStatus::Fail("no input axis named '" + a[1] + "' (Horizontal, Vertical, ...)");
  if (a[2] == "off") {
    in->Push(InputEvent::ReleaseAxis(a[1]));
    return ScriptStatus::Done();
  }
  float v = 0;
  if (!ParseNumber(a[2], v) || v < -1 || v > 1)
    return ScriptStatus::Fail("the axis value must be a number from -1 to 1 or off, not '" + a[2] +
                              "'");
  in->Push(InputEvent::Axis(a[1], v));
  return ScriptStatus::Done();
}

ScriptStatus Tilt(const ScriptArgs& a, ScriptContext& ctx) {
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (!in) return ScriptStatus::Fail("the game has no input system");
  float x = 0;
  if (!ParseNumber(a[1], x) || std::fabs(x) > 8)
    return ScriptStatus::Fail("the tilt must be a number of g from -8 to 8, not '" + a[1] + "'");
  glm::vec3 acc = in->state().Acceleration();
  acc.x = x;
  in->Push(InputEvent::Tilt(acc));
  return ScriptStatus::Done();
}

ScriptStatus Type(const ScriptArgs& a, ScriptContext& ctx) {
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (!in) return ScriptStatus::Fail("the game has no input system");
  in->Push(InputEvent::Typed(a[1]));
  return ScriptStatus::Done();
}

}  // namespace

REGISTER_SCRIPT_COMMAND("key-down", "key-down K",
                        [](const ScriptArgs& a, ScriptContext& ctx) { return Key(a, ctx, true); })
REGISTER_SCRIPT_COMMAND("key-up", "key-up K",
                        [](const ScriptArgs& a, ScriptContext& ctx) { return Key(a, ctx, false); })
REGISTER_SCRIPT_COMMAND("axis", "axis NAME V", Axis)
REGISTER_SCRIPT_COMMAND("tilt", "tilt X", Tilt)
REGISTER_SCRIPT_COMMAND("type", "type TEXT", Type)

}  // namespace engine
