// The race test tool: the player's car on the opponent driver.

#include <cmath>
#include <optional>
#include <string>

#include "app/value_text.h"
#include "modes/autopilot.h"
#include "modes/place_car.h"
#include "platform/automation/script_command.h"

namespace stuntcar {
namespace {

// Registers script commands that act on the player's car, each finishing in a single call with
// Done or Fail and never waiting. A handler checks the words of its line first, then hands the
// work to Autopilot or PlaceCar, whose false return and error text become the failure message.
REGISTER_SCRIPT_COMMAND("autopilot", "autopilot on|off",
                        [](const engine::ScriptArgs& a, engine::ScriptContext&) {
                          // a[0] is the command word, so "autopilot on" has size 2. The size test
                          // comes first so that a[1] is read only when it exists.
                          if (a.size() != 2 || (a[1] != "on" && a[1] != "off"))
                            return engine::ScriptStatus::Fail("usage: autopilot on|off");
                          std::string error;
                          if (!Autopilot::Set(a[1] == "on", &error))
                            return engine::ScriptStatus::Fail("autopilot " + a[1] + ": " + error);
                          return engine::ScriptStatus::Done();
                        })

REGISTER_SCRIPT_COMMAND("place-car", "place-car PATH [BACK=0]",
                        [](const engine::ScriptArgs& a, engine::ScriptContext&) {
                          if (a.size() != 2 && a.size() != 3)
                            return engine::ScriptStatus::Fail("usage: place-car PATH [BACK]");
                          float back = 0.f;
                          if (a.size() == 3) {
                            const std::optional<float> b = ParseFiniteFloat(a[2]);
                            // Testing !b first keeps *b from being read when the word did not
                            // parse. The limit holds for both signs: -500 and 500 pass, 500.5
                            // fails.
                            if (!b || std::abs(*b) > 500.f)
                              return engine::ScriptStatus::Fail(
                                  "place-car: BACK must be metres within 500, not " + a[2]);
                            back = *b;
                          }
                          std::string error;
                          if (!PlaceCar::At(a[1], &error, back))
                            return engine::ScriptStatus::Fail("place-car " + a[1] + ": " + error);
                          return engine::ScriptStatus::Done();
                        })

}  // namespace
}  // namespace stuntcar
