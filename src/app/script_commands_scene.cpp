// Script commands on scenes and objects: load-scene, await-scene, expect-active, dump, call.
// Object paths are "Root/Child/Leaf" from a scene root, or a plain name that matches any object;
// inactive objects are found too.

#include <iostream>
#include <string>
#include <typeindex>

#include "app/object_dump.h"
#include "app/script_run.h"
#include "app/value_text.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

using engine::GameObject;
using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

// Lets a script line load a scene, wait for one, check or print an object, or call a component's
// method. Handlers keep no state between calls: AwaitScene, the only one that returns Pending,
// measures its wait from the line start time held in the context. LoadScene and AwaitScene meet in
// the world's SceneManager, while the object commands look up a[1] in the world and fail when
// nothing is found.
std::string NameOf(const engine::Component& c) {
  const engine::ComponentRegistry::Entry* e =
      engine::ComponentRegistry::FindByType(std::type_index(typeid(c)));
  return e ? e->name : std::string(c.TypeName());
}

ScriptStatus AwaitScene(const ScriptArgs& a, ScriptContext& ctx) {
  double timeout = 10;
  if (a.size() > 2) {
    std::string why;
    std::optional<double> t = ParseDuration(a[2], &why);
    if (!t) return ScriptStatus::Fail("timeout " + why);
    timeout = *t;
  }
  engine::SceneManager* scenes = ctx.world.GetSystem<engine::SceneManager>();
  if (!scenes) return ScriptStatus::Fail("the game has no scene manager");
  // Tested before the clock, so a scene that becomes active on the very frame the timeout runs out
  // still passes. Only the name is compared: a scene that is already active passes at once.
  if (scenes->ActiveSceneName() == a[1]) return ScriptStatus::Done();
  // The small slack absorbs rounding in the clock. With a timeout of 10, a wait of 9.9999995 s
  // counts as over instead of costing one more frame.
  if (ctx.world.clock().unscaledTime() - ctx.line_start_real_time + 1e-6 < timeout)
    return ScriptStatus::Pending();
  const std::string& active = scenes->ActiveSceneName();
  return ScriptStatus::Fail(
      "not loaded within " + (a.size() > 2 ? a[2] : std::string("10")) + " s (" +
      (active.empty() ? "no scene is loaded" : "the active scene is '" + active + "'") + ")");
}

ScriptStatus ExpectActive(const ScriptArgs& a, ScriptContext& ctx) {
  // Without this check any other word, such as "yes", would be taken as false below.
  if (a[2] != "true" && a[2] != "false")
    return ScriptStatus::Fail("expected true or false, not '" + a[2] + "'");
  GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  const bool want = a[2] == "true";
  if (g->ActiveInHierarchy() == want) return ScriptStatus::Done();
  // Reached only on a mismatch. An object whose own flag is on but which is inactive in the
  // hierarchy is held off by an ancestor, and the message says so to point the reader there.
  if (!g->ActiveInHierarchy() && g->ActiveSelf())
    return ScriptStatus::Fail(a[1] + " is inactive (a parent is inactive)");
  return ScriptStatus::Fail(a[1] + (g->ActiveInHierarchy() ? " is active" : " is inactive"));
}

ScriptStatus Dump(const ScriptArgs& a, ScriptContext& ctx) {
  GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  ScriptRun* run = ScriptRun::Current();
  std::ostream& out = run ? run->out() : std::cout;
  // std::endl also flushes, so the dump does not sit in the stream's buffer while the script goes
  // on.
  out << DumpText(DumpObject(*g)) << std::endl;
  return ScriptStatus::Done();
}

// Loads a scene by name at the end of this frame (a scene the menus do not lead to yet, or a bug
// repro that starts in one); `await-scene` then waits for it.
ScriptStatus LoadScene(const ScriptArgs& a, ScriptContext& ctx) {
  engine::SceneManager* scenes = ctx.world.GetSystem<engine::SceneManager>();
  if (!scenes) return ScriptStatus::Fail("the game has no scene manager");
  // Asked first so that an unknown name gets its own message, apart from a load that was refused.
  if (!scenes->SceneExists(a[1]))
    return ScriptStatus::Fail("no scene '" + a[1] + "' in the build list");
  if (!scenes->LoadScene(a[1])) return ScriptStatus::Fail("scene '" + a[1] + "' could not load");
  return ScriptStatus::Done();
}

// As a button's listener would: the target object may be inactive, the method must be one the
// component lists with INVOKABLE.
ScriptStatus Call(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string& target = a[2];
  // Splits at the last dot, so the type may hold dots itself: "A.B.Run" gives type "A.B" and
  // method "Run". The test below rejects an empty type or method.
  const std::size_t dot = target.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
    return ScriptStatus::Fail("expected Component.Method, not '" + target + "'");
  const std::string type = target.substr(0, dot);
  const std::string method = target.substr(dot + 1);
  GameObject* g = ctx.world.Find(a[1], true);
  if (!g) return ScriptStatus::Fail("no object at " + a[1]);
  std::string present;
  for (const auto& c : g->Components()) {
    if (!c->IsAlive()) continue;
    const std::string name = NameOf(*c);
    // Names passed over are gathered for the failure message. The first live component of the type
    // settles the line, even if it lacks the method; a second one of that type is not tried.
    if (name != type) {
      present += (present.empty() ? "" : ", ") + name;
      continue;
    }
    const engine::InvokeTable* table = c->Invokables();
    const engine::InvokeEntry* entry = table ? table->Find(method) : nullptr;
    if (!entry) return ScriptStatus::Fail(type + " has no invokable method '" + method + "'");
    // Returning straight after the call also ends the walk over the components, which matters if
    // the method adds or removes some.
    entry->call(c.get());
    return ScriptStatus::Done();
  }
  return ScriptStatus::Fail(a[1] + " has no " + type + " component" +
                            (present.empty() ? " (it has none)" : " (it has " + present + ")"));
}

REGISTER_SCRIPT_COMMAND("await-scene", "await-scene NAME [TIMEOUT=10]", AwaitScene)
REGISTER_SCRIPT_COMMAND("expect-active", "expect-active PATH true|false", ExpectActive)
REGISTER_SCRIPT_COMMAND("dump", "dump PATH", Dump)
REGISTER_SCRIPT_COMMAND("load-scene", "load-scene NAME", LoadScene)
REGISTER_SCRIPT_COMMAND("call", "call PATH Component.Method", Call)

}  // namespace
}  // namespace stuntcar
