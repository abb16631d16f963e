/*
 * Scales a traffic vehicle's speeds to the level, turns it into a loose wreck when a car rams it,
 * and takes it off the road after a hit or a standstill. Speeds are scaled once, from Start or
 * OnActivated, whichever comes first, with IsSpeedSet as the guard. A collision sets
 * HasCollidedWithCar and CurrentResetTimer, which VehicleUpdate then counts up to the fade and to
 * Remove. OnActivated undoes the wreck state, so the same object can drive again.
 */
#include "level/traffic/road_traffic_car.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "data/economy_manager.h"
#include "data/mode_model.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/props/track_car.h"
#include "level/props/track_hud_link.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/road_traffic.h"

REGISTER_COMPONENT(RoadTrafficCar)

namespace {

constexpr float kMinSpeedFactor = 1.f / 12.f;
constexpr float kStoppedSpeed = 2.f;  // km/h: at or below this a vehicle counts as stopped

}  // namespace

// Adding 1 makes the 0-based level 1-based. With 10 levels starting at 3, selected_level 4 gives
// (5 - 3) / 7, about 0.29, and the last level gives 7 / 7 = 1. The starting level itself gives 0,
// which the clamp lifts to 1/12.
float RoadTrafficCar::SpeedFactor(int selected_level, int level_count, int starting_level) {
  const int span = level_count - starting_level;
  if (span <= 0) return 1.f;  // no level past the start: the template's own speeds
  const float f =
      static_cast<float>(selected_level + 1 - starting_level) / static_cast<float>(span);
  return std::clamp(f, kMinSpeedFactor, 1.f);
}

void RoadTrafficCar::OnEnable() {
  TrafficVehicle::OnEnable();
  CurrentResetTimer = 0.f;
  HasCollidedWithCar = false;
}

void RoadTrafficCar::Start() {
  if (!IsSpeedSet) SetSpeed();
}

void RoadTrafficCar::SetSpeed() {
  // Set before the lookups, so if the profile or mode is absent the template speeds stay and
  // neither caller tries again. A second pass would scale speeds that are already scaled.
  IsSpeedSet = true;
  EconomyManager* profile = EconomyManager::instance.Get();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const ModeModel* mode = data ? data->CurrentMode() : nullptr;
  if (!profile || !mode) return;
  const float f = SpeedFactor(profile->SelectedLevel(), static_cast<int>(mode->LevelsData.size()),
                              ScriptableobjectManager::Keys().TrafficStartingLevel);
  // The casts drop fractions: 30 to 50 at a factor of 2/7 becomes 8 to 14. The max below keeps the
  // range from inverting.
  minPossibleSpeed = static_cast<int>(static_cast<float>(minPossibleSpeed) * f);
  maxPossibleSpeed =
      std::max(minPossibleSpeed, static_cast<int>(static_cast<float>(maxPossibleSpeed) * f));
}

void RoadTrafficCar::OnActivated() {
  if (!IsSpeedSet) SetSpeed();
  // Back on a lane: driven by the traffic again, no longer a pushed wreck.
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    // Motion left from a crash is cleared while the body is still dynamic, before it turns
    // kinematic.
    if (!body->IsKinematic()) {
      body->SetVelocity(glm::vec3(0.f));
      body->SetAngularVelocity(glm::vec3(0.f));
    }
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
  CurrentResetTimer = 0.f;
  HasCollidedWithCar = false;
}

void RoadTrafficCar::OnVehicleCollision(const engine::Collision& collision) {
  if (!collision.rigidbody || !collision.gameObject) return;
  engine::GameObject& other = collision.rigidbody->gameObject();
  if (other.Layer() == gameObject().Layer())
    if (auto* vehicle = other.GetComponent<RoadTrafficCar>()) {
      // Both vehicles see the crash; the earlier-made one reports it, so it is sent once.
      if (CreationOrder() < vehicle->CreationOrder())
        if (engine::RoadTraffic* traffic = owner()) traffic->NotifyCrash(*this, *vehicle);
      return;
    }
  CarProperties* car = TrackCar::AnyCar(*collision.gameObject);
  if (!car) return;

  // The count starts at 1, not 0: with the default ResetTimer of 3, fading begins about 0.5 s
  // after the hit and removal follows at about 2 s. Another hit sets it back to 1.
  CurrentResetTimer = 1.f;
  HasCollidedWithCar = true;
  Halt();
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  if (body) {
    // Thrown by the hit: a free body from here until it leaves the road.
    body->SetKinematic(false);
    body->SetUseGravity(true);
    body->SetVelocity(glm::vec3(0.f));
    VXT_CarControllerV3* controller = car->Controller();
    // The push grows with the car's speed and tops out at 100: a speed of 60 gives 0.6. Without a
    // controller it is 0 and only the random spin below acts.
    const float k = std::clamp((controller ? controller->speed : 0.f) / 100.f, 0.f, 1.f);
    body->AddForce(transform().Up() * (k * UpwardcollisionForce));
    glm::vec3 to_car = other.transform().Position() - transform().Position();
    // Normalising a zero vector would give NaN, so coinciding positions get no sideways force.
    to_car = glm::length(to_car) > 0.00001f ? glm::normalize(to_car) : glm::vec3(0.f);
    body->AddForce(to_car * (k * collisionForce));
    body->AddTorque(gameObject().world().random().InsideUnitSphere() * 100.f,
                    engine::ForceMode::Impulse);
  }
  if (!car->IsPlayer || car != CarProperties::_CarProperties.Get()) return;
  TrackHudLink& hud = TrackHudLink::Hud();
  if (hud.Exists()) hud.ShowStatsText(1, "Nitro Increased by 5%", 2);
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level) return;
  // The refill is a share of OrignalNos, not of what is left: 200 adds 10. The HUD text above
  // repeats the 5% by hand, so change both together.
  if (VXT_CarControllerV3* player = level->_CarController.Get())
    player->IncreaseNos(player->OrignalNos * 0.05f);
  ++level->_OnGoingLevel.TrafficCarsWrecked;
}

void RoadTrafficCar::VehicleUpdate() {
  // A vehicle that is not driving counts as stopped whatever its speed. Moving again clears the
  // count, but not after a car's hit.
  const bool stopped = IsDriving() ? CurrentSpeed() <= kStoppedSpeed : true;
  if (!stopped && !HasCollidedWithCar) {
    CurrentResetTimer = 0.f;
    return;
  }
  CurrentResetTimer += engine::Time::deltaTime();
  if (CurrentResetTimer > ResetTimer / 2) StartFade();
  if (CurrentResetTimer > ResetTimer) Remove();
}

void RoadTrafficCar::Remove() {
  StopFade();
  for (auto* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
    for (const engine::SharedMaterial& m : renderer->materials())
      if (m) m->SetFloat("_Glossiness", 0.f);
  for (auto* light : gameObject().GetComponentsInChildren<engine::Light>(true))
    light->gameObject().SetActive(true);
  // Reset before Despawn, so the vehicle leaves the road with no hit or waiting time carried over.
  CurrentResetTimer = 0.f;
  HasCollidedWithCar = false;
  Despawn();
}
