#pragma once
// One entry of the paint table, indexed by `Paints`.

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/core/color.h"

class PaintData {
 public:
  Paints PaintType = Paints::Orignal;
  engine::Color PaintColour;
  RECORD_FIELDS(PaintType, PaintColour)
  friend bool operator==(const PaintData&, const PaintData&) = default;
};
