#pragma once
// A picture on the canvas, named by its sprite; a filled image shows only `fillAmount` of itself
// (bars, timers, radial rings).

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

// Stored as these numbers in scene files.
enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int {
  Horizontal = 0,
  Vertical = 1,
  Radial90 = 2,
  Radial180 = 3,
  Radial360 = 4
};

class Image : public Graphic {
 public:
  std::string sprite;  // sprite name; empty draws a plain rectangle
  // Not `type`: that key names the component in scene files.
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool cutout = false;  // drawn and hit only outside the mask above
  RECORD_FIELDS_WITH_BASE(Graphic, sprite, imageType, fillMethod, fillOrigin, fillAmount,
                          fillClockwise, preserveAspect, cutout)

  float FillAmount() const { return fillAmount < 0 ? 0.f : (fillAmount > 1 ? 1.f : fillAmount); }
  void SetFillAmount(float amount) { fillAmount = amount < 0 ? 0.f : (amount > 1 ? 1.f : amount); }
  bool IsCutout() const override { return cutout; }
};

}  // namespace engine
