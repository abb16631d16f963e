#pragma once
// Places the glyphs of a text in its rectangle: words wrap at the rectangle's width (a word wider
// than the line goes on a line of its own), '\n' breaks lines, and the block is aligned inside the
// rectangle by the text's alignment. Pure arithmetic over the font's metrics, so the window's text
// and its tests share it.
//
// Coordinates are the rectangle's own: x right, y up, (0, 0) its lower-left corner; a glyph's
// position is its pen point on the baseline.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/ui/text.h"
#include "platform/window/rich_text_runs.h"

namespace engine {

// Font metrics at a size of 1 (multiply by the font size).
struct FontMetrics {
  float ascent = 0.8f;                     // above the baseline
  float descent = 0.2f;                    // below it, positive
  float lineGap = 0.0f;                    // extra space between lines
  std::function<float(char32_t)> advance;  // pen advance of a code point
  float LineHeight() const { return ascent + descent + lineGap; }
};

struct PlacedGlyph {
  char32_t codepoint;
  float x, y;  // pen point on the baseline
  float size;  // font size of its run
  Color color;
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;  // spaces are left out
  int lines = 0;
  float width = 0;   // of the widest line
  float height = 0;  // of all lines
};

// Decodes UTF-8; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

TextBlock LayOutText(const std::vector<TextRun>& runs, float width, float height,
                     TextAlignment alignment, const FontMetrics& metrics);

}  // namespace engine
