/*
 * Builds a fixed pool of inactive coins under this object, then keeps one routine going by having
 * it schedule itself again with Invoke. Each pass switches off coins left well behind the main
 * camera, counts those still active and, when few enough remain, lays a row in a randomly picked
 * lane. A coin's active flag is the pool's whole bookkeeping: inactive means free to place.
 */
#include "endless/coin_spawner.h"

#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(CoinSpawner)

void CoinSpawner::Start() {
  if (engine::Camera* cam = engine::Camera::main()) _reference = &cam->gameObject();
  for (int i = 0; i < coinsToGenerate; ++i) {
    engine::GameObject* coin = engine::Instantiate(CoinModel, &transform());
    if (!coin) {
      engine::Log::Errorf("Endless: coin template '{}' could not be created", CoinModel);
      break;
    }
    coin->SetActive(false);
    _spawnedCoins.push_back(coin);
  }
  Invoke("PutCoinsToDisplay", 2.f);
}

float CoinSpawner::ReferenceZ() const {
  return _reference ? _reference->transform().Position().z : 0.f;
}

void CoinSpawner::PutCoinsToDisplay() {
  ResetUnusedCoins();
  int on = 0;
  for (const auto& c : _spawnedCoins)
    if (c && c->ActiveInHierarchy()) ++on;
  // The row takes what the pool can give: with 20 coins and 14 active, only 6 are free, so 6 are
  // placed.
  if (on <= 14) PutCoinsInLane(10);
  Invoke("PutCoinsToDisplay", 5.f);
}

void CoinSpawner::ResetUnusedCoins() {
  const float z = ReferenceZ() - 100.f;
  for (const auto& c : _spawnedCoins)
    if (c && c->transform().Position().z < z) c->SetActive(false);
}

void CoinSpawner::PutCoinsInLane(int count) {
  EndlessRacer::TrafficManager* traffic = EndlessRacer::TrafficManager::Instance();
  if (!traffic || traffic->lines.empty()) return;
  std::vector<engine::GameObject*> free;
  for (const auto& c : _spawnedCoins) {
    if (static_cast<int>(free.size()) >= count) break;
    if (c && !c->ActiveSelf()) free.push_back(c.Get());
  }
  if (free.empty()) return;
  engine::Random& random = gameObject().world().random();
  const auto& lane = traffic->lines[random.Range(0, static_cast<int>(traffic->lines.size()))];
  const float r = static_cast<float>(random.Range(300, 900));
  const float x = lane ? lane->transform().Position().x : 0.f;
  for (std::size_t i = 0; i < free.size(); ++i) {
    // Coins are placed before they are activated, so none shows at its old spot. With r = 300 and
    // a spacing of 5, the third coin lies 310 ahead of the reference.
    free[i]->transform().SetPosition(
        glm::vec3(x, 1.f, ReferenceZ() + r + consectiveCoinsDistance * static_cast<float>(i)));
    free[i]->SetActive(true);
  }
}
