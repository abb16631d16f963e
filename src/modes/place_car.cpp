/*
 * Looks up the level's car and the named object, then moves the car there at rest. Both lookups
 * come before any change, so a failed call leaves the car where it was.
 */
#include "modes/place_car.h"

#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

bool PlaceCar::At(const std::string& path, std::string* error, float back) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  VXT_CarControllerV3* car = level ? level->_CarController.Get() : nullptr;
  if (!car) {
    *error = "no player car in the level";
    return false;
  }
  engine::GameObject* target = car->gameObject().world().Find(path, true);
  if (!target) {
    *error = "no object at '" + path + "'";
    return false;
  }
  const glm::vec3 position = target->transform().Position() - target->transform().Forward() * back;
  const glm::quat rotation = target->transform().Rotation();
  car->transform().SetPose(position, rotation);
  if (engine::Rigidbody* body = car->Rigid()) {
    // The physics body gets the same pose as the transform, and its velocities are cleared so the
    // car does not carry its old motion along.
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetVelocity(glm::vec3(0.f));
    body->SetAngularVelocity(glm::vec3(0.f));
  }
  return true;
}
