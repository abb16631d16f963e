#pragma once
// The wheel lists every car model carries: front wheels (their first child turns with the
// steering) and rear wheels.

#include <vector>

#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

class PoliceCarModelSiren : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> FrontWheels;
  std::vector<engine::Ref<engine::GameObject>> RearWheels;
  RECORD_FIELDS(FrontWheels, RearWheels)
};
