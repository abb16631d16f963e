/*
 * Combines a graphic's colour with its state tint and the canvas groups above it, and finds its
 * canvas by walking up from its own object.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

namespace engine {

Color Graphic::DrawnColor() const {
  // Groups affect only alpha: colour 0.8, tint 0.5 and groups 0.5 give 0.2.
  const float a = color.a * tint_.a * CanvasGroup::AlphaAt(gameObject());
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, a};
}

Canvas* Graphic::ParentCanvas() const {
  for (const Transform* t = &gameObject().transform(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
