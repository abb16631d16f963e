/*
 * Plays the chase intro and then opens the level for driving. Start calls Build, which hides the
 * placeholders, lets PlaceModel put car models in their places and plays the timeline. The
 * director's stopped event leads to End, which shows the car and HUD, fires OnGameStart and sets
 * the state to RUNNING. End is also called directly when there is no director or building throws,
 * so the level does not wait for an event that will not come.
 */
#include "level/intro/intro_chase_time_line.h"

#include <exception>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/opponent_spawner.h"
#include "level/siren_light.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/timeline/playable_director.h"

REGISTER_COMPONENT(ChaseTimeLine)

void ChaseTimeLine::Start() {
  // A failed intro must not hold up the level: the error is logged and End starts the game without
  // it.
  try {
    Build();
  } catch (const std::exception& e) {
    engine::Log::Errorf("ChaseTimeLine: the intro could not be built: {}", e.what());
    End();
  }
}

bool ChaseTimeLine::PlaceModel(engine::GameObject& placeholder, int index, bool siren) {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const CarModel* car = data ? data->GetCar(index) : nullptr;
  const std::string path =
      car ? data->CarsScriptableObjectData->ModelPrefabPath + "/" + car->name : std::string();
  // The model gets the placeholder's parent, which is what makes the copied local position,
  // rotation and scale land it on the same spot.
  engine::Transform* parent = placeholder.transform().Parent();
  engine::GameObject* model =
      !path.empty() && engine::TemplateExists(path) ? engine::Instantiate(path, parent) : nullptr;
  if (!model) {
    placeholder.SetActive(true);
    return false;
  }
  const engine::Transform& spot = placeholder.transform();
  model->transform().SetLocalPose(spot.LocalPosition(), spot.LocalRotation());
  model->transform().SetLocalScale(spot.LocalScale());
  if (siren)
    if (SirenLight* light = model->GetComponentInChildren<SirenLight>(true)) light->TurnOnLight();
  return true;
}

void ChaseTimeLine::Build() {
  // The handler is added before Play, so the end of the timeline cannot be missed.
  if (_timelineDirector) _timelineDirector->stopped.Add(this, &ChaseTimeLine::OnTimeLend);
  for (auto* p : {TimelinePlayerCar.Get(), TimeLinePlayerCar2.Get(), TimeLineAICAR.Get()})
    if (p) p->SetActive(false);
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  const int cars = data ? static_cast<int>(data->CarsScriptableObjectData->CarsData.size()) : 0;
  const int player = profile ? profile->SelectedCar() : 0;
  if (TimelinePlayerCar && !PlaceModel(*TimelinePlayerCar, player, true)) {
    const CarModel* car = data ? data->GetCar(player) : nullptr;
    engine::Log::Errorf("ERROR:PLAYER CAR INDEX:{} CAR:{}", player, car ? car->name : "none");
  }
  // The player's index is not excluded, so both police cars may be the same model. With an empty
  // car list the index falls back to 0 and nothing is drawn.
  const int second = cars > 0 ? gameObject().world().random().Range(0, cars) : 0;
  engine::Log::Infof("PLAYER CAR 2 INDEX:{}", second);
  if (TimeLinePlayerCar2) PlaceModel(*TimeLinePlayerCar2, second, true);
  // The fleeing car is the first opponent the spawner chose.
  int fleeing = 0;
  // Without a spawner, or with one that has chosen no cars, the fleeing car stays at index 0.
  if (const OpponentSpawner* spawner = gameObject().world().FindObjectOfType<OpponentSpawner>(true))
    if (!spawner->SelectedCarIndices().empty()) fleeing = spawner->SelectedCarIndices().front();
  engine::Log::Infof("AIR CAR INDEX:{}", fleeing);
  if (TimeLineAICAR) PlaceModel(*TimeLineAICAR, fleeing, false);
  if (_timelineDirector)
    _timelineDirector->Play();
  else
    End();
}

void ChaseTimeLine::OnTimeLend(engine::PlayableDirector&) {
  End();
}

void ChaseTimeLine::End() {
  // End can be reached from the stopped event, from Build and from the catch in Start. The flag
  // lets only the first call through, so OnGameStart is not fired again from here.
  if (ended_) return;
  ended_ = true;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_StartingPointModel) level->_StartingPointModel->gameObject().SetActive(true);
  if (level) level->TurnOnMiniMap();
  if (engine::GameObject* area = GamePlayManager::HudObject("safeArea_Controls"))
    area->SetActive(true);
  if (engine::GameObject* vxt_camera = GamePlayManager::HudObject("VxtCameraObj"))
    vxt_camera->SetActive(true);
  if (level && level->_Car) level->_Car->SetActive(true);
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
  GamePlayManager::SetDashboardDisplay(true);
  if (level) level->CurrentGameState = GameState::RUNNING;
  // Comes last, once everything the level needs has been switched on, because it turns off the
  // object this component sits on.
  gameObject().SetActive(false);
}
