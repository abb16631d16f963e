#pragma once
// Something a canvas draws: a colour, whether it takes hits, and the tint a button's state puts
// on it. Image and Text derive from it.

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"

namespace engine {

class Canvas;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  RECORD_FIELDS(color, raycastTarget)

  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }

  // Set by a selectable (button, slider) from its state colours; the drawn colour is
  // color x tint with the alpha of the canvas groups above.
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  Color DrawnColor() const;

  // A cut-out graphic is drawn, and hit, only outside the mask above it.
  virtual bool IsCutout() const { return false; }

  // The nearest canvas above (or on) this object, or null.
  Canvas* ParentCanvas() const;

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace engine
