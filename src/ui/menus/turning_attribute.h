#pragma once
// One row of the tuning panel: an attribute's two bars (now and after the next upgrade), its
// price text and its buy button. Authored in the main-menu scene; `Price` is written by each
// refresh.

#include <string>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class TurningAttribute {
 public:
  TuneAttributes AttributeType = TuneAttributes::Acceleration;
  std::string Description;
  engine::Ref<engine::Text> DescriptionTxt;
  engine::Ref<engine::Image> CurrentPower, UpdatedPower, PurchaseImg, CurrencyIcon;
  engine::Ref<engine::Text> PriceTxt;
  engine::Ref<engine::Button> TuneButton;
  int Price = 0;
  RECORD_FIELDS(AttributeType, Description, DescriptionTxt, CurrentPower, UpdatedPower, PurchaseImg,
                CurrencyIcon, PriceTxt, TuneButton, Price)
};
