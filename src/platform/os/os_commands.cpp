// Automation script commands for the device: `net offline|online|carrier`, `app-pause`,
// `app-resume`.

#include "platform/automation/script_command.h"
#include "platform/os/os.h"

namespace engine {
namespace {

// The command's own name counts as the first argument, so one mode word makes two. A missing,
// extra or unknown word falls through to the usage failure, and matching is exact: "Offline" is
// refused.
REGISTER_SCRIPT_COMMAND("net", "net offline|online|carrier",
                        [](const ScriptArgs& args, ScriptContext&) {
                          if (args.size() == 2) {
                            const std::string& mode = args[1];
                            if (mode == "offline") {
                              Os::SetInternetReachability(NetworkReachability::NotReachable);
                              return ScriptStatus::Done();
                            }
                            if (mode == "online") {
                              // The same value Reset restores, so "net online" straight after it
                              // changes nothing and still succeeds.
                              Os::SetInternetReachability(NetworkReachability::ViaLocalArea);
                              return ScriptStatus::Done();
                            }
                            if (mode == "carrier") {
                              // IsOnline stays true here, since it rules out only NotReachable.
                              Os::SetInternetReachability(NetworkReachability::ViaCarrier);
                              return ScriptStatus::Done();
                            }
                          }
                          return ScriptStatus::Fail("usage: net offline|online|carrier");
                        })

REGISTER_SCRIPT_COMMAND("app-pause", "app-pause", [](const ScriptArgs& args, ScriptContext& ctx) {
  if (args.size() != 1) return ScriptStatus::Fail("usage: app-pause");
  // A second pause in a row sends no notifications but still reports success.
  Os::SetApplicationPaused(ctx.world, true);
  return ScriptStatus::Done();
})

REGISTER_SCRIPT_COMMAND("app-resume", "app-resume", [](const ScriptArgs& args, ScriptContext& ctx) {
  if (args.size() != 1) return ScriptStatus::Fail("usage: app-resume");
  // Without an earlier pause this does nothing and also succeeds.
  Os::SetApplicationPaused(ctx.world, false);
  return ScriptStatus::Done();
})

}  // namespace
}  // namespace engine
