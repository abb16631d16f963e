// Script commands on where an object went: mark-pose PATH keeps its world position and heading,
// expect-moved PATH METRES and expect-turned PATH DEGREES compare the object now with that mark.
// They let a scenario check what the player sees of driving (the car went somewhere, it turned)
// without reading positions from a dump.

#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "app/value_text.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

struct Mark {
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
};

std::map<std::string, Mark>& Marks() {
  static std::map<std::string, Mark> marks;
  return marks;
}

// Heading in degrees about the vertical axis, 0 along +z.
float Heading(const glm::vec3& forward) {
  return glm::degrees(std::atan2(forward.x, forward.z));
}

ScriptStatus MarkPose(const ScriptArgs& a, ScriptContext& ctx) {
  engine::GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  Marks()[a[1]] = {g->transform().Position(), g->transform().Forward()};
  return ScriptStatus::Done();
}

// The object and its mark, or a failure naming what is missing.
ScriptStatus Find(const ScriptArgs& a, ScriptContext& ctx, engine::GameObject*& g, Mark& mark,
                  double& wanted) {
  std::optional<double> v = ParseNonNegative(a[2]);
  if (!v) return ScriptStatus::Fail("'" + a[2] + "' is not a number >= 0");
  wanted = *v;
  g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  auto it = Marks().find(a[1]);
  if (it == Marks().end()) return ScriptStatus::Fail("no mark-pose for " + a[1]);
  mark = it->second;
  return ScriptStatus::Done();
}

ScriptStatus ExpectMoved(const ScriptArgs& a, ScriptContext& ctx) {
  engine::GameObject* g = nullptr;
  Mark mark;
  double wanted = 0;
  if (ScriptStatus s = Find(a, ctx, g, mark, wanted); s.kind != ScriptStatus::kDone) return s;
  const float moved = glm::distance(g->transform().Position(), mark.position);
  if (moved >= wanted) return ScriptStatus::Done();
  return ScriptStatus::Fail(fmt::format("{} moved {:.2f} m since its mark", a[1], moved));
}

ScriptStatus ExpectTurned(const ScriptArgs& a, ScriptContext& ctx) {
  engine::GameObject* g = nullptr;
  Mark mark;
  double wanted = 0;
  if (ScriptStatus s = Find(a, ctx, g, mark, wanted); s.kind != ScriptStatus::kDone) return s;
  float turned = Heading(g->transform().Forward()) - Heading(mark.forward);
  turned = std::fabs(std::remainder(turned, 360.f));
  if (turned >= wanted) return ScriptStatus::Done();
  return ScriptStatus::Fail(fmt::format("{} turned {:.1f} degrees since its mark", a[1], turned));
}

REGISTER_SCRIPT_COMMAND("mark-pose", "mark-pose PATH", MarkPose)
REGISTER_SCRIPT_COMMAND("expect-moved", "expect-moved PATH METRES", ExpectMoved)
REGISTER_SCRIPT_COMMAND("expect-turned", "expect-turned PATH DEGREES", ExpectTurned)

}  // namespace
}  // namespace stuntcar
