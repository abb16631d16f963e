#include "modes/portals/portal_time_line.h"

#include <string>

#include "data/car_model.h"
#include "data/car_scriptable_object.h"
#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/timeline/playable_director.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(PortalTimeLine)

namespace {
constexpr float kShakeSeconds = 30.f;
}

void PortalTimeLine::Start() {
  if (_timelineDirector) _timelineDirector->stopped.Add(this, &PortalTimeLine::OnTimelineStopped);
  engine::GameObject* car = LoadCarModel();
  if (_timelineDirector) _timelineDirector->Play();
  if (car) {
    engine::Tweens::ShakeRotation(*car, kShakeSeconds, glm::vec3(0.17f), 24, 90, false)
        .SetLink(gameObject());
    engine::Tweens::ShakePosition(*car, kShakeSeconds, glm::vec3(0.03f, 0.001f, 0.03f), 24, 90,
                                  false, false)
        .SetLink(gameObject());
  }
  if (Camera) {
    engine::Tweens::ShakeRotation(*Camera, kShakeSeconds, glm::vec3(0.15f), 6, 90, false)
        .SetLink(gameObject());
    engine::Tweens::ShakePosition(*Camera, kShakeSeconds, glm::vec3(0.01f, 0.001f, 0.01f), 6, 90,
                                  false, false)
        .SetLink(gameObject());
  }
}

// The selected car's model from the shipped car list, placed where the stand-in stands; the
// stand-in shows when there is none.
engine::GameObject* PortalTimeLine::LoadCarModel() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  const CarModel* car = data ? data->CurrentCar() : nullptr;
  const std::string folder = data && data->CarsScriptableObjectData
                                 ? data->CarsScriptableObjectData->ModelPrefabPath
                                 : std::string();
  const std::string path = car ? folder + "/" + car->name : std::string();
  engine::GameObject* model = nullptr;
  if (car && TimelinePlayerCar && engine::TemplateExists(path)) {
    engine::Transform& stand_in = TimelinePlayerCar->transform();
    model = engine::Instantiate(path, stand_in.Parent());
    if (model) {
      model->transform().SetLocalPose(stand_in.LocalPosition(), stand_in.LocalRotation());
      model->transform().SetLocalScale(stand_in.LocalScale());
    }
  }
  if (!model) {
    engine::Log::Error(
        "ERROR:PLAYER CAR INDEX:" + std::to_string(profile ? profile->SelectedCar() : -1) +
        "AND CAR NAME:" + path);
    if (TimelinePlayerCar) TimelinePlayerCar->SetActive(true);
    return nullptr;
  }
  if (TimelinePlayerCar) TimelinePlayerCar->SetActive(false);
  loaded_car_ = model;
  return model;
}
