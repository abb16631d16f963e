#pragma once
// A text on the canvas (or in the world). The text is kept as authored, colour tags included;
// PlainText() is what a reader sees.

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

// Stored as these numbers in scene files.
enum class TextAlignment : int {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool richText = true;
  std::string font;  // font name; empty for the default face
  RECORD_FIELDS_WITH_BASE(Graphic, text, fontSize, alignment, richText, font)

  const std::string& Raw() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  // Without the rich-text tags (when rich text is on).
  std::string PlainText() const;
};

}  // namespace engine
