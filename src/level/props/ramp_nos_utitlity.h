#pragma once
// Two nitro layouts that take turns between levels: the ramp group when the number of levels
// played is odd, the in-air group when it is even.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class RampNosUtitlity : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> InAirNos;
  std::vector<engine::Ref<engine::GameObject>> RampNos;
  RECORD_FIELDS(InAirNos, RampNos)

  void Start() override;
  // The group for this many levels played.
  static bool ShowsRampGroup(int levels_played) { return levels_played % 2 != 0; }
};
