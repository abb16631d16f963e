/*
 * Plays a finish timeline in answer to a hub event. The level is decided as completed first; then
 * the minimap, chase camera, controls canvas and real car are hidden, and a model of the selected
 * car takes the placeholder's pose. The director's `stopped` event, or the lack of a director,
 * leads to EndCutscene, which shows canvas and car again and raises OnCompleteCutScenePlay.
 * `listening_` records whether this object is on the director's `stopped` list, so the handler is
 * added once and removed once, whichever of the timeline's end or a disable comes first.
 */
#include "level/finish/finish_point_manager.h"

#include "data/car_scriptable_object.h"
#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/intro/cutscene_cam_effects.h"
#include "level/mode_flow.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap.h"

REGISTER_COMPONENT(FinishPointManager)

void FinishPointManager::OnEnable() {
  Subscribe(true);
}

// Disabling in mid-timeline takes the handler off the director, so a later stop does not call into
// this object.
void FinishPointManager::OnDisable() {
  Subscribe(false);
  if (listening_ && _timelineDirector)
    _timelineDirector->stopped.Remove(this, &FinishPointManager::OnCutsceneEnd);
  listening_ = false;
}

void FinishPointManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnFinishPointCutScenePlay.Bind(on, this, &FinishPointManager::OnFinishPointCutScenePlay);
  });
}

// A name that IsSafeName refuses gives an empty path, which the caller treats as "no model".
// Folder "Cars" and name "gt" give "Cars/gt".
std::string FinishPointManager::ModelPath(const std::string& folder, const std::string& car_name) {
  if (!engine::IsSafeName(car_name)) return {};
  return folder + "/" + car_name;
}

void FinishPointManager::OnFinishPointCutScenePlay() {
  // Decided here, played later: the level-end cut-scene follows the timeline.
  if (!ModeFlow::Decide(LevelState::Completed)) return;
  GamePlayManager* level = ModeFlow::Level();
  if (Cutscene) Cutscene->SetActive(true);
  if (level) {
    if (level->MiniMap) level->MiniMap->gameObject().SetActive(false);
    if (VXT_Camera* chase = level->ChaseCamera()) chase->gameObject().SetActive(false);
    if (level->_VXTCanvas) level->_VXTCanvas->SetActive(false);
    if (level->_Car) level->_Car->SetActive(false);
  }
  // Added before Play(), so that even a playback that stops at once is heard.
  if (_timelineDirector && !listening_) {
    _timelineDirector->stopped.Add(this, &FinishPointManager::OnCutsceneEnd);
    listening_ = true;
  }
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const CarModel* car = data ? data->CurrentCar() : nullptr;
  const std::string folder =
      data && data->CarsScriptableObjectData ? data->CarsScriptableObjectData->ModelPrefabPath : "";
  const std::string path = car ? ModelPath(folder, car->name) : std::string();
  engine::GameObject* model = nullptr;
  if (!path.empty() && TimelinePlayerCar && engine::TemplateExists(path)) {
    // Made a sibling of the placeholder: under the same parent, the local pose copied below puts
    // the model exactly where the placeholder stands.
    model = engine::Instantiate(path, TimelinePlayerCar->transform().Parent());
    if (model) {
      const engine::Transform& stand_in = TimelinePlayerCar->transform();
      model->transform().SetLocalPosition(stand_in.LocalPosition());
      model->transform().SetLocalRotation(stand_in.LocalRotation());
      model->transform().SetLocalScale(stand_in.LocalScale());
    }
  }
  // `model` is still null when no car is selected, the name was refused, the template is missing
  // or Instantiate gave nothing; the timeline then plays with the placeholder.
  if (!model) {
    const int index =
        data && EconomyManager::instance ? EconomyManager::instance->SelectedCar() : 0;
    engine::Log::Error("ERROR:PLAYER CAR INDEX:" + std::to_string(index) +
                       "AND CAR NAME:" + folder + "/" + (car ? car->name : std::string()));
    if (TimelinePlayerCar) TimelinePlayerCar->SetActive(true);
  }
  if (_timelineDirector)
    _timelineDirector->Play();
  else
    EndCutscene();  // nothing to play: the level ends at once
}

void FinishPointManager::OnCutsceneEnd(engine::PlayableDirector&) {
  EndCutscene();
}

void FinishPointManager::EndCutscene() {
  // The handler comes off before the completion event is raised, so a stop caused by one of that
  // event's handlers cannot run this a second time.
  if (listening_ && _timelineDirector)
    _timelineDirector->stopped.Remove(this, &FinishPointManager::OnCutsceneEnd);
  listening_ = false;
  GamePlayManager* level = ModeFlow::Level();
  if (level && level->_VXTCanvas) level->_VXTCanvas->SetActive(true);
  if (level && level->_Car) level->_Car->SetActive(true);
  if (EventManager* hub = EventManager::instance.Get()) hub->OnCompleteCutScenePlay.Invoke();
  if (CarProperties* car = CarProperties::_CarProperties.Get())
    if (car->Cutscenes) car->Cutscenes->gameObject().SetActive(false);
}
