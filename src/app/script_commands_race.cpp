// The race test tool: the player's car on the opponent driver.

#include <string>

#include "modes/autopilot.h"
#include "modes/place_car.h"
#include "platform/automation/script_command.h"

namespace stuntcar {
namespace {

REGISTER_SCRIPT_COMMAND("autopilot", "autopilot on|off",
                        [](const engine::ScriptArgs& a, engine::ScriptContext&) {
                          if (a.size() != 2 || (a[1] != "on" && a[1] != "off"))
                            return engine::ScriptStatus::Fail("usage: autopilot on|off");
                          std::string error;
                          if (!Autopilot::Set(a[1] == "on", &error))
                            return engine::ScriptStatus::Fail("autopilot " + a[1] + ": " + error);
                          return engine::ScriptStatus::Done();
                        })

REGISTER_SCRIPT_COMMAND("place-car", "place-car PATH",
                        [](const engine::ScriptArgs& a, engine::ScriptContext&) {
                          if (a.size() != 2)
                            return engine::ScriptStatus::Fail("usage: place-car PATH");
                          std::string error;
                          if (!PlaceCar::At(a[1], &error))
                            return engine::ScriptStatus::Fail("place-car " + a[1] + ": " + error);
                          return engine::ScriptStatus::Done();
                        })

}  // namespace
}  // namespace stuntcar
