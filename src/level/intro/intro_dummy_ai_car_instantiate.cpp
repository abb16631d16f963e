/*
 * Parks random cars as scenery and, except at a finish point, hides them when the game starts.
 * Start draws a different car for each spot, switches off its driving parts, paints it and keeps
 * it in AICARSInstance. Subscribe ties OnGameStart to the component's enabled state, and that
 * handler later deactivates the stored cars.
 */
#include "level/intro/intro_dummy_ai_car_instantiate.h"

#include <string>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_customization.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/opponent_driver.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

REGISTER_COMPONENT(DummyAICarInstantiate)

void DummyAICarInstantiate::Start() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!data) return;
  const CarScriptableObject& cars = *data->CarsScriptableObjectData;
  const int selected = profile ? profile->SelectedCar() : 0;
  // The pool holds every car index except the player's. Drawn indices are removed, so no car is
  // parked twice and the player's own does not appear.
  std::vector<int> pool;
  for (int i = 0; i < static_cast<int>(cars.CarsData.size()); ++i)
    if (i != selected) pool.push_back(i);
  engine::Random& random = gameObject().world().random();
  for (auto& spot : DummyAiCarPositions) {
    // With five cars in the list and one selected, four spots can be filled; a fifth logs the
    // error and ends the loop.
    if (pool.empty()) {
      engine::Log::Errorf("DummyAICarInstantiate: {} has more parking spots than cars to park",
                          gameObject().Name());
      break;
    }
    // An empty spot is skipped before the draw, so it uses up no car.
    if (!spot) continue;
    const int pick = random.Range(0, static_cast<int>(pool.size()));
    const int index = pool[pick];
    pool.erase(pool.begin() + pick);
    const std::string path = cars.CarPrefabPath + "/" + cars.CarsData[index].name;
    // A car without a template leaves its spot empty. Its index is already out of the pool, so it
    // is not tried again at the next spot.
    if (!engine::TemplateExists(path)) continue;
    engine::GameObject* car = engine::Instantiate(path, spot->transform().Parent());
    if (!car) continue;
    car->transform().SetLocalPose(spot->transform().LocalPosition(),
                                  spot->transform().LocalRotation());
    car->transform().SetLocalScale(spot->transform().LocalScale());
    // The prefab is a drivable car, so its driver and its controller are both turned off to keep
    // it parked.
    if (auto* driver = car->GetComponentInChildren<OpponentDriver>(true))
      driver->EnableDriver(false);
    if (auto* controller = car->GetComponentInChildren<VXT_CarControllerV3>(true))
      controller->SetEnabled(false);
    if (auto* props = car->GetComponentInChildren<CarProperties>(true)) {
      // The parked car must not count as the player: the flag is cleared here, and the tags of the
      // body and the root are reset too.
      props->SetPlayer(false);
      if (props->CarBody) props->CarBody->gameObject().SetTag("Untagged");
    }
    car->SetTag("Untagged");
    if (GamePlayManager* level = GamePlayManager::Instance.Get())
      if (level->Customization) level->Customization->ApplyRandomPaintsToAiCars(index, *car);
    car->SetActive(true);
    AICARSInstance.push_back(car);
  }
  // Subscribing waits until the cars exist. The enabled check covers a component that was switched
  // off while Start ran.
  Subscribe(!IsFinishPoint && IsActiveAndEnabled());
}

void DummyAICarInstantiate::OnEnable() {
  // Before Start has run this does nothing, as Start subscribes at its end; afterwards it restores
  // what OnDisable removed.
  if (HasStarted()) Subscribe(!IsFinishPoint);
}

void DummyAICarInstantiate::OnDisable() {
  Subscribe(false);
}

void DummyAICarInstantiate::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    if (on)
      hub.OnGameStart.Add(this, &DummyAICarInstantiate::OnGameStart);
    else
      hub.OnGameStart.Remove(this, &DummyAICarInstantiate::OnGameStart);
  });
}

// The cars are only deactivated, not destroyed. The references are checked because a car may be
// gone by then.
void DummyAICarInstantiate::OnGameStart() {
  for (auto& car : AICARSInstance)
    if (car) car->SetActive(false);
}
