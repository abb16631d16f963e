// Automation commands that change the SDK stand-ins' behaviour at run time:
//   ads fill|nofill|reward|noreward|online|offline|close       consent N
// (`net offline|online` belongs to the OS service; the SDKs read it through their online hook.)

#include <charconv>
#include <string>

#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/sdk/sdk_system.h"

namespace engine {
namespace {

// Looks the system up at each call, so a command acts on the world of its own context. Null means
// that world has no such system, and both commands report that as a failure.
SdkSystem* Sdks(ScriptContext& ctx) {
  return ctx.world.GetSystem<SdkSystem>();
}

REGISTER_SCRIPT_COMMAND("ads", "ads fill|nofill|reward|noreward|online|offline|close",
                        [](const ScriptArgs& a, ScriptContext& ctx) {
                          // The command word itself counts as a[0], so "ads fill" has size 2 and
                          // its argument is a[1].
                          if (a.size() != 2)
                            return ScriptStatus::Fail(
                                "ads takes one word: fill, nofill, reward, noreward, online, "
                                "offline or close");
                          SdkSystem* sdks = Sdks(ctx);
                          if (!sdks) return ScriptStatus::Fail("this world has no SDK stand-ins");
                          AdsSdk& ads = sdks->ads();
                          const std::string& word = a[1];
                          if (word == "fill" || word == "nofill") {
                            // Each pair of words shares a branch and the comparison yields the
                            // flag: "nofill" enters here and passes false.
                            ads.SetFill(word == "fill");
                          } else if (word == "reward" || word == "noreward") {
                            ads.SetReward(word == "reward");
                          } else if (word == "online" || word == "offline") {
                            ads.SetNetworkReachable(word == "online");
                          } else if (word == "close") {
                            // Here failure depends on the SDK's state and not on the spelling: a
                            // script that closes when nothing is showing fails at this step.
                            if (!ads.CloseShowingAd())
                              return ScriptStatus::Fail("no full-screen ad is showing");
                          } else {
                            return ScriptStatus::Fail(
                                "ads: unknown word '" + word +
                                "' (fill, nofill, reward, noreward, online, offline, close)");
                          }
                          return ScriptStatus::Done();
                        })

REGISTER_SCRIPT_COMMAND("consent", "consent N (0 unknown, 1 not required, 2 required, 3 obtained)",
                        [](const ScriptArgs& a, ScriptContext& ctx) {
                          // -1 means no valid status. A missing argument, an extra one and
                          // unreadable text all keep or get this value, so the one range check
                          // below rejects them.
                          int status = -1;
                          const std::string* word = a.size() == 2 ? &a[1] : nullptr;
                          if (word) {
                            auto [end, ec] =
                                std::from_chars(word->data(), word->data() + word->size(), status);
                            // The whole word must be used up: "2x" parses as 2 but stops before
                            // the x, so it is refused. A number too large for int sets ec and is
                            // refused as well.
                            if (ec != std::errc() || end != word->data() + word->size())
                              status = -1;
                          }
                          // This check also guards the cast below, so only 0 to 3 can become a
                          // ConsentStatus.
                          if (status < 0 || status > 3)
                            return ScriptStatus::Fail(
                                "consent takes one status 0..3 (0 unknown, 1 not required, "
                                "2 required, 3 obtained)");
                          SdkSystem* sdks = Sdks(ctx);
                          if (!sdks) return ScriptStatus::Fail("this world has no SDK stand-ins");
                          sdks->consent().SetStatus(static_cast<ConsentStatus>(status));
                          return ScriptStatus::Done();
                        })

}  // namespace
}  // namespace engine
