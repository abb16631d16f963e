#pragma once
// The level's jump-ramp set. At the start every ramp (and its nitro) is off; then the ramps the
// level's place calls for are switched on: none in the first three levels, two straight ones in
// levels 4 and 5, two straight and a curved one in levels 6 to 8, three straight and a curved one
// from level 9 on. The wreckable props hide during the overview cut-scene.

#include <vector>

#include "modes/props/ramp_model.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class RampManager : public engine::Component {
 public:
  std::vector<engine::Ref<RampModel>> AllRamps;
  int TotalRamps = 0;
  int StraightRamps = 0;
  int CurveRamps = 0;
  engine::Ref<engine::GameObject> WreckableProps;
  RECORD_FIELDS(AllRamps, TotalRamps, StraightRamps, CurveRamps, WreckableProps)

  struct Counts {
    int total, straight, curve;
  };
  // The ramp counts for a 0-based level.
  static Counts CountsFor(int level);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Among the first `StraightRamps` ramps those of type Simple, and among the first `CurveRamps`
  // those of type Curve, are switched on with their nitro.
  void TurnOnRamps();
  void OnEnvironmentOverviewCutscenePlay();
  void OnGameStart();
};
