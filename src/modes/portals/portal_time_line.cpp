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
#include "platform/core/world.h"
#include "platform/render/mesh_filter.h"
#include "platform/timeline/playable_director.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(PortalTimeLine)

namespace {
constexpr float kShakeSeconds = 30.f;
}

void PortalTimeLine::Start() {
  if (_timelineDirector) _timelineDirector->stopped.Add(this, &PortalTimeLine::OnTimelineStopped);
  engine::GameObject* car = LoadCarModel();
  // The tunnel ride is authored as a timeline when there is one; the shakes carry it otherwise.
  if (_timelineDirector && _timelineDirector->asset()) _timelineDirector->Play();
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

// The selected car (from the shipped car list, its index checked) as a model in the tunnel: its
// showroom model, else the drivable car's own body with everything but its meshes taken off. The
// stand-in shows when there is neither.
engine::GameObject* PortalTimeLine::LoadCarModel() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  const CarModel* car = data ? data->CurrentCar() : nullptr;
  const CarScriptableObject* cars = data ? data->CarsScriptableObjectData.get() : nullptr;
  const std::string path = car && cars ? cars->ModelPrefabPath + "/" + car->name : std::string();
  const std::string body = car && cars ? cars->CarPrefabPath + "/" + car->name : std::string();
  engine::GameObject* model = nullptr;
  if (car && TimelinePlayerCar) {
    engine::Transform* parent = TimelinePlayerCar->transform().Parent();
    if (engine::TemplateExists(path)) {
      model = engine::Instantiate(path, parent);
    } else if (engine::TemplateExists(body)) {
      model = BodyOnly(body, parent);
    }
  }
  if (!model) {
    engine::Log::Error(
        "ERROR:PLAYER CAR INDEX:" + std::to_string(profile ? profile->SelectedCar() : -1) +
        "AND CAR NAME:" + path);
    if (TimelinePlayerCar) TimelinePlayerCar->SetActive(true);
    return nullptr;
  }
  engine::Transform& stand_in = TimelinePlayerCar->transform();
  model->transform().SetLocalPose(stand_in.LocalPosition(), stand_in.LocalRotation());
  model->transform().SetLocalScale(stand_in.LocalScale());
  TimelinePlayerCar->SetActive(false);
  loaded_car_ = model;
  return model;
}

// The drivable car built under a switched-off holder (so none of its parts wakes), its driving,
// physics and sound parts removed at the end of this frame; the holder, which stands in for the
// model, is shown on the next.
engine::GameObject* PortalTimeLine::BodyOnly(const std::string& resource,
                                             engine::Transform* parent) {
  engine::World& world = gameObject().world();
  engine::GameObject& holder = world.CreateObject("PlayerCarModel", parent);
  holder.SetActive(false);
  engine::GameObject* car = engine::Instantiate(resource, &holder.transform());
  if (!car) {
    world.Destroy(holder);
    return nullptr;
  }
  for (engine::Component* part : car->GetComponentsInChildren<engine::Component>(true))
    if (!dynamic_cast<engine::MeshRenderer*>(part) && !dynamic_cast<engine::MeshFilter*>(part))
      world.Destroy(*part);
  car->SetTag("Untagged");
  StartCoroutine(ShowNextFrame(holder));
  return &holder;
}

engine::Routine PortalTimeLine::ShowNextFrame(engine::GameObject& holder) {
  engine::Ref<engine::GameObject> model(&holder);
  co_await engine::NextFrame();
  if (model) model->SetActive(true);
}
