#pragma once
// Rows of coins far ahead in a traffic lane, from a pool made at the start: a row of 10 every
// 5 s from 2 s on while no more than 14 coins are on the road.

#include <string>
#include <vector>

#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

class CoinSpawner : public engine::Component {
 public:
  std::string CoinModel;  // template resource path
  int coinsToGenerate = 20;
  float consectiveCoinsDistance = 5;
  RECORD_FIELDS(CoinModel, coinsToGenerate, consectiveCoinsDistance)

  std::vector<engine::Ref<engine::GameObject>> _spawnedCoins;
  engine::Ref<engine::GameObject> _reference;

  INVOKABLE(CoinSpawner, PutCoinsToDisplay)
  void PutCoinsToDisplay();
  void ResetUnusedCoins();
  void PutCoinsInLane(int count);

  void Start() override;

 private:
  float ReferenceZ() const;
};
