#pragma once
// A jump ramp of the level's ramp set, with the nitro pickups that belong to it. The player car on
// it is inside a ramp (CarProperties.IsInsideRamp).

#include <vector>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

GAME_ENUM(RampsType, Simple, Curve)

class RampModel : public engine::Component {
 public:
  RampsType Type = RampsType::Simple;
  std::vector<engine::Ref<engine::GameObject>> AssociatedNitro;
  RECORD_FIELDS(Type, AssociatedNitro)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // The ramp and its nitro pickups shown or hidden together.
  void SetShown(bool shown);
};
