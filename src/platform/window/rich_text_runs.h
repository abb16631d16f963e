#pragma once
// Splits a text with rich-text markup into runs of one colour and size, as the window draws them:
// "<color=white>3</color>/<color=#FEC301>3</color>" is "3" white, "/" in the base colour, "3"
// gold. Colour tags nest; <alpha=#AA> sets the alpha of what follows; <size=N> sets the size in
// the text's units. Tags the markup knows but the window does not draw (bold, italics...) are
// dropped; an unknown colour keeps the colour it would have had. Anything that is not a known tag
// is text ("<3" stays).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8
  Color color;
  float size = 0;  // the text's own font size unless a size tag changed it
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// `rich` off: the whole text is one run, tags and all.
std::vector<TextRun> SplitRichText(std::string_view text, const Color& base, float size,
                                   bool rich = true);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("white", "red", "orange"...); nullopt otherwise.
std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace engine
