#pragma once
// Places the bonus pickup far ahead in a traffic lane, 5 s into the run and again whenever the
// camera has passed it unpicked; never while a bonus runs.

#include <vector>

#include "endless/bonus_item.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

class BonusSpawnManager : public engine::Component {
 public:
  std::vector<engine::Ref<EndlessRacer::BonusItem>> BonusesToSpawn;
  RECORD_FIELDS(BonusesToSpawn)

  engine::Ref<engine::GameObject> _reference;
  bool _bonusRunning = false;
  bool _bonusSpawned = false;
  engine::Ref<EndlessRacer::BonusItem> _spawnedBi;

  INVOKABLE(BonusSpawnManager, SpawnBonus)
  void SpawnBonus();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBonusStarted(EndlessRacer::BonusItem* bi) { _bonusRunning = true; }
  void OnBonusEnded(EndlessRacer::BonusItem* bi) { _bonusRunning = false; }
};
