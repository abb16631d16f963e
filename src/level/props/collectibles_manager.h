#pragma once
// The level's pickups: hidden while the overview cut-scene shows the track, shown 0.7 s after the
// game starts, and every one of them back (growing from nothing in 0.6 s) each time the player
// completes a lap. Other objects in the list come back the same way.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class CollectiblesManager : public engine::Component {
  INVOKABLE(CollectiblesManager, DelayedOnGameStart)

 public:
  std::vector<engine::Ref<engine::GameObject>> BoostersCollectibles;
  engine::Ref<engine::GameObject> BoosterParent;
  RECORD_FIELDS(BoostersCollectibles, BoosterParent)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnEnvironmentOverviewCutscenePlay();
  void OnGameStart();
  void DelayedOnGameStart();
  void OnPlayerLapComplete();

 private:
  void Subscribe(bool on);
  void ShowParent(bool shown);
  std::vector<glm::vec3> scales_;  // each pickup's scale as placed
};
