#pragma once
// One row of the camera testing panel: the value it tunes, its text and its plus and minus
// buttons.

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

GAME_ENUM(TestButtonPropertyType, MinFOV, MaxFov, Distance, Height, FinalDistance, FinalHeight,
          ReverseDistance, ReverseHeight, OffsetX, OffsetY, OffsetZ, NitroFovMin, NitroFovMax,
          RotationDamping, DriftMin, DriftMax)

class TestButtons : public engine::Component {
 public:
  engine::Ref<engine::Button> PlusButton, MinusButton;
  engine::Ref<engine::Text> ValueTxt;
  TestButtonPropertyType ButtonType = TestButtonPropertyType::MinFOV;
  float CurrentValue = 0;
  RECORD_FIELDS(PlusButton, MinusButton, ValueTxt, ButtonType, CurrentValue)
};
