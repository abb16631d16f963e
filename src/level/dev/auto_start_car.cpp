/*
 * Start schedules StartEngine by name one second ahead; that call enables the car's controller
 * before starting its engine. ResetScene reloads the active scene by its name.
 */
#include "level/dev/auto_start_car.h"

#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"

REGISTER_COMPONENT(AutoStartCar)

void AutoStartCar::Start() {
  Invoke("StartEngine", 1.f);
}

void AutoStartCar::StartEngine() {
  if (VXT_CarControllerV3* car = _Car.Get()) {
    car->SetEnabled(true);
    car->StartEngine();
  }
}

void AutoStartCar::ResetScene() {
  if (engine::SceneManager* scenes = engine::SceneManager::Instance())
    scenes->LoadScene(scenes->ActiveSceneName());
}
