#pragma once
// Parked decoration cars on a group of spots: each spot gets a different car (never the
// player's), with its driving switched off. Cars away from the finish go when the game starts.

#include <vector>

#include "data/hub_subscription.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class DummyAICarInstantiate : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> DummyAiCarPositions;
  std::vector<engine::Ref<engine::GameObject>> AICARSInstance;
  bool IsFinishPoint = false;
  RECORD_FIELDS(DummyAiCarPositions, IsFinishPoint)

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGameStart();

 private:
  void Subscribe(bool on);
  HubSubscription hub_;
};
