#pragma once
// A portal on the track. The player car driving in starts the portal sequence (PortalManager):
// the car travels a short tunnel and comes out at `OutPosition`, while `ThingsToTurnOnEnter` (the
// next part of the level) is switched on.

#include <vector>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

GAME_ENUM(PortalType, Blue, Green, Red, Yellow, Pink)

class PortalModel : public engine::Component {
 public:
  PortalType Type = PortalType::Blue;
  engine::Ref<engine::GameObject> OutPosition;
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOnExit;  // switched by no rule
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOnEnter;
  RECORD_FIELDS(Type, OutPosition, ThingsToTurnOnExit, ThingsToTurnOnEnter)

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void TurnOnThings();
};
