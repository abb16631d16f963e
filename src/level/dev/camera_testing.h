#pragma once
// The developer panel that tunes the chase camera, the nitro band and the drift angles live: a
// row per value with plus and minus buttons stepping by `DifferenceAmount`, the camera's field of
// view and the car's speed shown each frame.

#include <vector>

#include "level/dev/test_buttons.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

class CameraTesting : public engine::Component {
  INVOKABLE(CameraTesting, Init, ChangeAmount)

 public:
  std::vector<engine::Ref<TestButtons>> Properties;
  engine::Ref<engine::GameObject> canvas;
  float Amount = 0.1f;
  float DifferenceAmount = 0.1f;
  engine::Ref<engine::InputField> AmountField;
  engine::Ref<engine::Text> CurrentFov, SpeedTxt;
  RECORD_FIELDS(Properties, canvas, Amount, DifferenceAmount, AmountField, CurrentFov, SpeedTxt)

  void Start() override;
  void Update() override;
  void Init();
  void ChangeAmount();
  void ChangeValue(TestButtons& row, float amount);

  // The value a row tunes, as it stands now.
  static float Read(TestButtonPropertyType type);
  static void Write(TestButtonPropertyType type, float value);
};
