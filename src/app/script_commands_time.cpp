// Script commands that pass time or end the run: wait, wait-real, frames, quit.

#include <string>

#include "app/value_text.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

// Clock sums carry float noise; a wait counts as over a hair early rather than a frame late.
constexpr double kTimeSlack = 1e-6;

ScriptStatus WaitOn(const ScriptArgs& a, double elapsed) {
  std::string why;
  std::optional<double> seconds = ParseDuration(a[1], &why);
  if (!seconds) return ScriptStatus::Fail(why);
  return elapsed + kTimeSlack >= *seconds ? ScriptStatus::Done() : ScriptStatus::Pending();
}

REGISTER_SCRIPT_COMMAND("wait", "wait SECONDS", [](const ScriptArgs& a, ScriptContext& ctx) {
  // Game time: stands still while the time scale is 0.
  return WaitOn(a, ctx.world.clock().time() - ctx.line_start_game_time);
})

REGISTER_SCRIPT_COMMAND("wait-real", "wait-real SECONDS",
                        [](const ScriptArgs& a, ScriptContext& ctx) {
                          // Unscaled time: the frame clock, so a headless run repeats exactly.
                          return WaitOn(
                              a, ctx.world.clock().unscaledTime() - ctx.line_start_real_time);
                        })

REGISTER_SCRIPT_COMMAND("frames", "frames FRAMES", [](const ScriptArgs& a, ScriptContext& ctx) {
  std::string why;
  std::optional<long long> n = ParseFrameCount(a[1], &why);
  if (!n) return ScriptStatus::Fail(why);
  return ctx.world.clock().frameCount() - ctx.line_start_frame >= *n ? ScriptStatus::Done()
                                                                     : ScriptStatus::Pending();
})

REGISTER_SCRIPT_COMMAND("quit", "quit",
                        [](const ScriptArgs&, ScriptContext&) { return ScriptStatus::Quit(); })

}  // namespace
}  // namespace stuntcar
