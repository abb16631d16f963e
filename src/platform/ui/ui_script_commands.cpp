// Automation commands on the UI tree: tap, press, release, drag (UI objects by scene path) and
// expect-text. Taps go through the real input path: a scripted finger is queued with the input
// system and the UI system routes it, so a covered or switched-off button fails as it would
// for a player. Each command waits until the frames it needs have run.

#include <charconv>
#include <cmath>
#include <string>

#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {

constexpr int kDragSteps = 8;

bool ParseNumber(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

struct Target {
  GameObject* object = nullptr;
  UiSystem* ui = nullptr;
  InputSystem* input = nullptr;
};

// Finds the systems and the object; an empty message means success.
std::string Resolve(const std::string& path, ScriptContext& ctx, Target& t) {
  t.ui = ctx.world.GetSystem<UiSystem>();
  t.input = ctx.world.GetSystem<InputSystem>();
  if (!t.ui) return "the game has no UI system";
  if (!t.input) return "the game has no input system";
  t.object = ctx.world.Find(path, true);
  if (!t.object) return "no object at " + path;
  return {};
}

// The point to put a finger on `path`, or the reason there is none.
std::string TapPoint(const std::string& path, ScriptContext& ctx, Target& t, glm::vec2& point) {
  if (std::string why = Resolve(path, ctx, t); !why.empty()) return why;
  std::string why;
  if (!t.ui->FindTapPoint(*t.object, &point, &why)) return why;
  return {};
}

ScriptStatus Tap(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string label = "tap " + a[1];
  Target t;
  if (ctx.calls == 0) {
    glm::vec2 p;
    if (std::string why = TapPoint(a[1], ctx, t, p); !why.empty()) return ScriptStatus::Fail(why);
    t.input->HoldTouch(label, p);
    return ScriptStatus::Pending();
  }
  if (ctx.calls == 1) {
    if (InputSystem* in = ctx.world.GetSystem<InputSystem>()) in->ReleaseTouch(label);
    return ScriptStatus::Pending();
  }
  return ScriptStatus::Done();
}

ScriptStatus Press(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string label = "press " + a[1];
  if (ctx.calls > 0) return ScriptStatus::Done();
  Target t;
  glm::vec2 p;
  if (std::string why = TapPoint(a[1], ctx, t, p); !why.empty()) return ScriptStatus::Fail(why);
  if (t.input->IsHeld(label)) return ScriptStatus::Fail(a[1] + " is already pressed");
  t.input->HoldTouch(label, p);
  return ScriptStatus::Pending();
}

ScriptStatus Release(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string label = "press " + a[1];
  if (ctx.calls > 0) return ScriptStatus::Done();
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (!in) return ScriptStatus::Fail("the game has no input system");
  if (!in->ReleaseTouch(label))
    return ScriptStatus::Fail(a[1] + " is not pressed (press it first)");
  return ScriptStatus::Pending();
}

ScriptStatus Drag(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string label = "drag " + a[1];
  glm::vec2 d;
  if (!ParseNumber(a[2], d.x) || !ParseNumber(a[3], d.y))
    return ScriptStatus::Fail("DX and DY must be numbers of pixels, not '" + a[2] + "' '" + a[3] +
                              "'");
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  if (ctx.calls == 0) {
    Target t;
    glm::vec2 p;
    if (std::string why = TapPoint(a[1], ctx, t, p); !why.empty()) return ScriptStatus::Fail(why);
    t.input->HoldTouch(label, p);
    return ScriptStatus::Pending();
  }
  if (!in || !in->IsHeld(label)) return ScriptStatus::Done();
  if (ctx.calls <= kDragSteps) {
    // The start point is where the finger went down; each frame moves it an equal step.
    const glm::vec2 now = in->HeldPosition(label);
    const glm::vec2 step = d / static_cast<float>(kDragSteps);
    in->MoveHeldTouch(label, now + step);
    return ScriptStatus::Pending();
  }
  if (ctx.calls == kDragSteps + 1) {
    in->ReleaseTouch(label);
    return ScriptStatus::Pending();
  }
  return ScriptStatus::Done();
}

ScriptStatus ExpectText(const ScriptArgs& a, ScriptContext& ctx) {
  GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  const std::string& want = a[2];
  if (const InputField* f = g->GetComponent<InputField>()) {
    if (f->text == want) return ScriptStatus::Done();
    return ScriptStatus::Fail("expected \"" + want + "\", the input field holds \"" + f->text +
                              "\"");
  }
  const Text* t = g->GetComponent<Text>();
  if (!t) t = g->GetComponentInChildren<Text>(true);
  if (!t) return ScriptStatus::Fail(a[1] + " has no text");
  const std::string plain = t->PlainText();
  if (plain == want || t->text == want) return ScriptStatus::Done();
  std::string seen = "expected \"" + want + "\", saw \"" + plain + "\"";
  if (plain != t->text) seen += " (as written: \"" + t->text + "\")";
  return ScriptStatus::Fail(seen);
}

}  // namespace

REGISTER_SCRIPT_COMMAND("tap", "tap PATH", Tap)
REGISTER_SCRIPT_COMMAND("press", "press PATH", Press)
REGISTER_SCRIPT_COMMAND("release", "release PATH", Release)
REGISTER_SCRIPT_COMMAND("drag", "drag PATH DX DY", Drag)
REGISTER_SCRIPT_COMMAND("expect-text", "expect-text PATH TEXT", ExpectText)

}  // namespace engine

namespace engine {
namespace {

// drag-at FX FY DX DY: a finger put down at a point of the screen given as fractions of its size
// from the top left (not on a widget: the scene behind the interface), moved DX, DY pixels over
// eight frames and lifted.
ScriptStatus DragAt(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string label = "drag-at";
  glm::vec2 f, d;
  if (!ParseNumber(a[1], f.x) || !ParseNumber(a[2], f.y) || f.x < 0 || f.x > 1 || f.y < 0 ||
      f.y > 1)
    return ScriptStatus::Fail("FX and FY must be fractions of the screen from 0 to 1");
  if (!ParseNumber(a[3], d.x) || !ParseNumber(a[4], d.y))
    return ScriptStatus::Fail("DX and DY must be numbers of pixels");
  InputSystem* in = ctx.world.GetSystem<InputSystem>();
  UiSystem* ui = ctx.world.GetSystem<UiSystem>();
  if (!in || !ui) return ScriptStatus::Fail("the game has no input or UI system");
  if (ctx.calls == 0) {
    in->HoldTouch(label, f * ui->ScreenSize());
    return ScriptStatus::Pending();
  }
  if (!in->IsHeld(label)) return ScriptStatus::Done();
  if (ctx.calls <= kDragSteps) {
    in->MoveHeldTouch(label, in->HeldPosition(label) + d / static_cast<float>(kDragSteps));
    return ScriptStatus::Pending();
  }
  if (ctx.calls == kDragSteps + 1) {
    in->ReleaseTouch(label);
    return ScriptStatus::Pending();
  }
  return ScriptStatus::Done();
}

}  // namespace

REGISTER_SCRIPT_COMMAND("drag-at", "drag-at FX FY DX DY", DragAt)

}  // namespace engine
