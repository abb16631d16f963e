#pragma once
// Clips the subtree to this object's rectangle, for drawing and for hits: a child outside the
// mask cannot be tapped (cards scrolled out of a strip). A cut-out image below a mask is the
// inverse: drawn and hit only outside it, which makes a hole in an overlay.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
  RECORD_FIELDS(showMaskGraphic)
};

}  // namespace engine
