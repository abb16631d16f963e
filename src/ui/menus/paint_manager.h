#pragma once
// The paint panel: one button per paint (button i is paint i, its first child the chosen mark).
// A tap chooses the paint and asks the showroom to blend the car to it and store it; paint is
// free.

#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class GarageManager;

class PaintManager : public engine::Component {
 public:
  engine::Ref<GarageManager> GarageManagerReference;
  std::vector<engine::Ref<engine::Button>> PaintButtons;
  int CurrentSelectedPaint = 0;
  engine::Ref<engine::Text> CarName;
  RECORD_FIELDS(GarageManagerReference, PaintButtons, CurrentSelectedPaint, CarName)

  void ChangeColour(Paints NewPaint);

  void OnEnable() override;

 private:
  void ShowChosenMark();
  void PopIn();
  bool bound_ = false;
};
