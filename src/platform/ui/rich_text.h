#pragma once
// Rich-text markup as the game writes it: "<color=white>3</color>/<color=#FEC301>3</color>".
// Only known tags count as markup; any other '<' is text ("<3" stays).

#include <string>
#include <string_view>

namespace engine {

// The text without its tags.
std::string StripRichText(std::string_view text);
// Length in characters of the tag starting at `text[i]` ('<'), or 0 when it is not a tag.
std::size_t RichTextTagLength(std::string_view text, std::size_t i);

}  // namespace engine
