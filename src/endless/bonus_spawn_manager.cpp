/*
 * Moves an existing pickup to a random lane ahead of the camera and switches it on. Start
 * schedules the first placement, and Update asks for another once the camera is well past the last
 * one. The bonus events set a flag that blocks placement while a bonus runs.
 */
#include "endless/bonus_spawn_manager.h"

#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(BonusSpawnManager)

using EndlessRacer::BonusItem;

void BonusSpawnManager::Start() {
  // Looked up once; without a main camera here, neither SpawnBonus nor Update does anything.
  if (engine::Camera* cam = engine::Camera::main()) _reference = &cam->gameObject();
  BonusItem::OnBonusModeStarted.Add(this, &BonusSpawnManager::OnBonusStarted);
  BonusItem::OnBonusModeEnded.Add(this, &BonusSpawnManager::OnBonusEnded);
  Invoke("SpawnBonus", 5.f);
}

void BonusSpawnManager::OnDestroy() {
  // The events are static and outlive this component, so its handlers are removed with it.
  BonusItem::OnBonusModeStarted.RemoveAll(this);
  BonusItem::OnBonusModeEnded.RemoveAll(this);
}

void BonusSpawnManager::SpawnBonus() {
  // Update asks again each frame while the pickup is behind, so returning here only postpones its
  // next placement.
  if (_bonusRunning) return;
  EndlessRacer::TrafficManager* traffic = EndlessRacer::TrafficManager::Instance();
  if (!traffic || traffic->lines.empty() || BonusesToSpawn.empty() || !_reference) return;
  engine::Random& random = gameObject().world().random();
  const auto& lane = traffic->lines[random.Range(0, static_cast<int>(traffic->lines.size()))];
  BonusItem* bi = BonusesToSpawn[random.Range(0, static_cast<int>(BonusesToSpawn.size()))].Get();
  if (!lane || !bi) return;
  // With the camera at z = 1000 the pickup lands between 1300 and 1900.
  const float z = _reference->transform().Position().z + random.Range(300, 900);
  bi->transform().SetPosition(glm::vec3(lane->transform().Position().x, 1.f, z));
  bi->gameObject().SetActive(true);
  _spawnedBi = bi;
  _bonusSpawned = true;
}

void BonusSpawnManager::Update() {
  if (!_spawnedBi || !_bonusSpawned || !_reference) return;
  // The margin of 30 keeps a pickup in place until it is well behind: one at z = 1300 moves only
  // after the camera passes 1330.
  if (_reference->transform().Position().z > _spawnedBi->transform().Position().z + 30.f)
    SpawnBonus();
}
