#pragma once
// The set-pieces of a stunt level: each shows exactly when the running level lists its stunt
// type.

#include <vector>

#include "data/enumerations.h"
#include "level/stunt_models.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

struct StuntModel {
  engine::Ref<engine::GameObject> StuntObj;
  StuntTypes Type = StuntTypes::Type1;
  RECORD_FIELDS(StuntObj, Type)
};

class StuntManager : public engine::Component, public StuntModels {
  INVOKABLE(StuntManager, TurnOnStuntModels)

 public:
  std::vector<StuntModel> Stunts;
  RECORD_FIELDS(Stunts)

  void TurnOnStuntModels() override;
};
