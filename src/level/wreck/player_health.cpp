/*
 * Turns this car's collisions into health lost by the player's car, and at zero announces the
 * wreck, shuts this car down and fails the level.
 */
#include "level/wreck/player_health.h"

#include <glm/geometric.hpp>

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/mode_flow.h"
#include "level/opponent_driver.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"
#include "platform/ui/image.h"

REGISTER_COMPONENT(PlayerHealth)

void PlayerHealth::OnCollisionEnter(const engine::Collision& collision) {
  TakeHit(glm::length(collision.relativeVelocity));
}

bool PlayerHealth::TakeHit(float relative_speed) {
  CarProperties* player = CarProperties::_CarProperties.Get();
  if (!player || !player->IsHealthBased) return false;
  engine::Log::Info("ON COLLISION ENTERED HIT");
  const int damage = CarProperties::CrashDamage(relative_speed);
  engine::Log::Info("DAMAGE:" + std::to_string(damage));
  // The result can drop below zero. The bar shows the share left: 30 less 12 gives 18 / 30 = 0.6.
  player->HealthAmount -= static_cast<float>(damage);
  if (engine::Image* bar = player->HealthBar.Get(); bar && player->InitHealthAmount > 0)
    bar->SetFillAmount(player->HealthAmount / player->InitHealthAmount);
  if (player->HealthAmount > 0) return true;
  // The event goes out while IsHealthBased is still set; clearing it next makes further hits
  // return at the top, so neither the event nor the failure repeats.
  if (EventManager* hub = EventManager::instance.Get()) hub->OnCarHealthZero.Invoke(player);
  player->IsHealthBased = false;
  if (auto* controller = gameObject().GetComponentInParent<VXT_CarControllerV3>())
    controller->KillEngine();
  if (auto* driver = gameObject().GetComponentInChildren<OpponentDriver>(true))
    driver->StopDriving();
  ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce);
  return true;
}
