// Script commands on what the run has logged and reported: await-log, expect-log, await-event,
// expect-event. Lines and events count from the start of the run; an event matches when its
// name starts with the text given ("Splash:GameStart" matches "Splash:GameStart:1").
// Timeouts are in real seconds (unscaled, so they run on while the game is paused), 10 by
// default.

#include <string>
#include <vector>

#include "app/script_run.h"
#include "app/value_text.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

constexpr double kDefaultTimeout = 10;

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

std::string LastLogLine(const ScriptRun& run) {
  const std::size_t count = run.LogCount();
  return count == 0 ? "nothing was logged"
                    : std::to_string(count) + " lines logged, the last " + Quote(run.LastLogLine());
}

std::string RecentEvents(const ScriptRun& run) {
  const std::size_t count = run.EventCount();
  if (count == 0) return "no analytics events were recorded";
  constexpr std::size_t kShown = 5;
  const std::vector<std::string> events = run.RecentEvents(kShown);
  std::string text = std::to_string(count) + " events, the last: ";
  for (std::size_t i = 0; i < events.size(); ++i) text += (i > 0 ? ", " : "") + Quote(events[i]);
  return text;
}

// Done when `seen`; once the timeout (words[2], optional) has passed, fails with
// "<what> within <timeout> s (<what was seen>)".
template <class Seen, class Instead>
ScriptStatus Await(const ScriptArgs& a, ScriptContext& ctx, const std::string& what, Seen seen,
                   Instead instead) {
  double timeout = kDefaultTimeout;
  if (a.size() > 2) {
    std::string why;
    std::optional<double> t = ParseDuration(a[2], &why);
    if (!t) return ScriptStatus::Fail("timeout " + why);
    timeout = *t;
  }
  ScriptRun* run = ScriptRun::Current();
  if (!run) return ScriptStatus::Fail("no script run is recording");
  if (seen(*run)) return ScriptStatus::Done();
  const double waited = ctx.world.clock().unscaledTime() - ctx.line_start_real_time;
  if (waited + 1e-6 < timeout) return ScriptStatus::Pending();
  return ScriptStatus::Fail(what + " within " + (a.size() > 2 ? a[2] : std::string("10")) + " s (" +
                            instead(*run) + ")");
}

REGISTER_SCRIPT_COMMAND("await-log", "await-log TEXT [TIMEOUT=10]",
                        [](const ScriptArgs& a, ScriptContext& ctx) {
                          return Await(
                              a, ctx, "no log line contained " + Quote(a[1]),
                              [&](const ScriptRun& r) { return r.LogContains(a[1]); }, LastLogLine);
                        })

REGISTER_SCRIPT_COMMAND("expect-log", "expect-log TEXT", [](const ScriptArgs& a, ScriptContext&) {
  ScriptRun* run = ScriptRun::Current();
  if (!run) return ScriptStatus::Fail("no script run is recording");
  if (run->LogContains(a[1])) return ScriptStatus::Done();
  return ScriptStatus::Fail("no log line contains " + Quote(a[1]) + " (" + LastLogLine(*run) + ")");
})

REGISTER_SCRIPT_COMMAND("await-event", "await-event NAME [TIMEOUT=10]",
                        [](const ScriptArgs& a, ScriptContext& ctx) {
                          return Await(
                              a, ctx, "no analytics event " + Quote(a[1]),
                              [&](const ScriptRun& r) { return r.HasEventStartingWith(a[1]); },
                              RecentEvents);
                        })

REGISTER_SCRIPT_COMMAND("expect-event", "expect-event NAME",
                        [](const ScriptArgs& a, ScriptContext&) {
                          ScriptRun* run = ScriptRun::Current();
                          if (!run) return ScriptStatus::Fail("no script run is recording");
                          if (run->HasEventStartingWith(a[1])) return ScriptStatus::Done();
                          return ScriptStatus::Fail("no analytics event " + Quote(a[1]) + " (" +
                                                    RecentEvents(*run) + ")");
                        })

}  // namespace
}  // namespace stuntcar
