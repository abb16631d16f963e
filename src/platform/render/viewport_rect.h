#pragma once
// A camera's viewport as fractions of the screen, from the lower left: (0, 0, 1, 1) is the full
// screen, (0, 0.2654, 1, 0.4692) a letterbox band.

#include "platform/assets/fields.h"

namespace engine {

struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  RECORD_FIELDS(x, y, width, height)

  friend bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

}  // namespace engine
