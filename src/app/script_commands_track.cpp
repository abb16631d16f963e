// The track test tool: the player's car put on a track object (a pickup, a crate, a portal), so a
// scenario reaches it without driving the whole way there.

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "level/car_properties.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/automation/script_command.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace stuntcar {
namespace {

REGISTER_SCRIPT_COMMAND(
    "place-car", "place-car PATH [BACK=0]",
    [](const engine::ScriptArgs& a, engine::ScriptContext&) {
      if (a.size() < 2 || a.size() > 3) return engine::ScriptStatus::Fail("usage: place-car PATH [BACK]");
      float back = 0.f;
      if (a.size() == 3) {
        try {
          back = std::stof(a[2]);
        } catch (...) {
          return engine::ScriptStatus::Fail("place-car: BACK must be a number, not " + a[2]);
        }
        if (!(back >= -500.f && back <= 500.f))
          return engine::ScriptStatus::Fail("place-car: BACK must be within 500 metres");
      }
      engine::GameObject* target = engine::GameObject::Find(a[1]);
      if (!target) return engine::ScriptStatus::Fail("place-car: no object " + a[1]);
      CarProperties* props = CarProperties::_CarProperties.Get();
      VXT_CarControllerV3* car = props ? props->Controller() : nullptr;
      if (!car) return engine::ScriptStatus::Fail("place-car: no player car in the level");
      const engine::Transform& t = target->transform();
      // Level with the object, facing its way, `back` metres before it (a negative `back`: ahead).
      glm::vec3 forward = t.Forward();
      forward.y = 0.f;
      forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
      const glm::quat facing = engine::Transform::LookRotation(forward);
      car->Teleport(t.Position() - forward * back + glm::vec3(0, 0.3f, 0), facing);
      return engine::ScriptStatus::Done();
    })

}  // namespace
}  // namespace stuntcar
