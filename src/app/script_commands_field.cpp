// expect-field PATH Component.field VALUE [TOLERANCE]: checks one field of a component as `dump`
// shows it (field of view, nitro, time scale and the other values a player sees only indirectly).
// The field may go deeper with more dots ("Camera.rect.width", "Car.wheels.0"); `enabled` is the
// component's enabled flag. Numbers (and lists of numbers) match within TOLERANCE (1e-4 unless
// given); any other value must be the same JSON value (a bare word is a string: `IDLE`).

#include <cmath>
#include <string>
#include <typeindex>

#include <fmt/format.h>

#include "app/value_text.h"
#include "platform/assets/component_registry.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

using engine::Json;
using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

std::string TypeNameOf(const engine::Component& c) {
  const engine::ComponentRegistry::Entry* e =
      engine::ComponentRegistry::FindByType(std::type_index(typeid(c)));
  return e ? e->name : std::string(c.TypeName());
}

// The component's fields as `dump` writes them, with `enabled` first.
Json FieldsOf(const engine::Component& c) {
  Json fields = Json::object();
  fields["enabled"] = c.Enabled();
  const engine::ComponentRegistry::Entry* e =
      engine::ComponentRegistry::FindByType(std::type_index(typeid(c)));
  if (e && e->write) {
    Json written = Json::object();
    e->write(c, written);
    if (written.is_object())
      for (auto it = written.begin(); it != written.end(); ++it) fields[it.key()] = it.value();
  }
  return fields;
}

// Walks "a.b.0" into `value`; false (with the step that failed) when a step is missing.
bool Walk(Json& value, const std::string& path, std::string& missing) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t dot = path.find('.', start);
    const std::string step = path.substr(start, dot == std::string::npos ? dot : dot - start);
    if (value.is_object() && value.contains(step)) {
      value = Json(value[step]);
    } else if (std::optional<long long> i = ParseCount(step);
               value.is_array() && i && *i < static_cast<long long>(value.size())) {
      value = Json(value[static_cast<std::size_t>(*i)]);
    } else {
      missing = step;
      return false;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return true;
}

bool Matches(const Json& seen, const Json& want, double tolerance) {
  if (seen.is_number() && want.is_number())
    return std::abs(seen.get<double>() - want.get<double>()) <= tolerance;
  if (seen.is_array() && want.is_array()) {
    if (seen.size() != want.size()) return false;
    for (std::size_t i = 0; i < seen.size(); ++i)
      if (!Matches(seen[i], want[i], tolerance)) return false;
    return true;
  }
  return seen == want;
}

std::string Show(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ScriptStatus ExpectField(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string& target = a[2];
  const std::size_t dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
    return ScriptStatus::Fail("expected Component.field, not '" + target + "'");
  const std::string type = target.substr(0, dot);
  const std::string field = target.substr(dot + 1);
  double tolerance = 1e-4;
  if (a.size() > 4) {
    std::optional<double> t = ParseNonNegative(a[4]);
    if (!t) return ScriptStatus::Fail("'" + a[4] + "' is not a tolerance >= 0");
    tolerance = *t;
  }
  // The expected value as JSON; a word that does not read as JSON is a string.
  Json want = Json::parse(a[3], nullptr, /*allow_exceptions=*/false);
  if (want.is_discarded()) want = a[3];

  engine::GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  const engine::Component* component = nullptr;
  std::string present;
  for (const auto& c : g->Components()) {
    if (!c->IsAlive()) continue;
    const std::string name = TypeNameOf(*c);
    if (name == type) {
      component = c.get();
      break;
    }
    present += (present.empty() ? "" : ", ") + name;
  }
  if (!component)
    return ScriptStatus::Fail(a[1] + " has no " + type + " component" +
                              (present.empty() ? " (it has none)" : " (it has " + present + ")"));
  Json seen = FieldsOf(*component);
  std::string missing;
  if (!Walk(seen, field, missing))
    return ScriptStatus::Fail(fmt::format("{} has no field '{}' (at '{}')", type, field, missing));
  if (Matches(seen, want, tolerance)) return ScriptStatus::Done();
  return ScriptStatus::Fail(fmt::format("{} is {}, expected {} (tolerance {})", target, Show(seen),
                                        Show(want), tolerance));
}

REGISTER_SCRIPT_COMMAND("expect-field", "expect-field PATH Component.field VALUE [TOLERANCE]",
                        ExpectField)

}  // namespace
}  // namespace stuntcar
