#pragma once
// One reward row of a result screen: a picture, a description and a quantity that counts up to
// the row's prize.
//
//   row->Initialize(1, false);   // "Air Time: 4 sec", 80 coins

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class LevelStateModel : public engine::Component {
 public:
  engine::Ref<engine::Image> RankImg;
  engine::Ref<engine::Text> DescriptionText;
  engine::Ref<engine::Text> QuantityText;
  float Prize = 0;
  RECORD_FIELDS(RankImg, DescriptionText, QuantityText, Prize)

  // Row types: 0 level reward, 1 air time, 2 opponent wrecks, 3 traffic wrecks. A failure row
  // shows the level's values with no prize.
  void Initialize(int Type, bool IsFailure);
  // Counts the quantity up from 0 to `to` (shown as whole numbers) after `delay` seconds.
  engine::Tween CountUp(float to, float delay, float duration);

  // The row prizes that do not depend on the widgets (air seconds round half to even).
  static int AirSeconds(float airTime);
  static float LevelReward(int prizePosition, float levelPrize, float current, bool doubleCredits,
                           bool gamePlayTutorial);

 private:
  engine::Tween count_;
};
