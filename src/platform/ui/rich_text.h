#pragma once
// Rich-text markup as the game writes it: "<color=white>3</color>/<color=#FEC301>3</color>".
// Only known tags count as markup; any other '<' is text ("<3" stays). "&lt;", "&gt;" and
// "&amp;" show as '<', '>' and '&'.
//
// Any text the game did not write itself (a stored car name, the player's name, a remote
// configuration text, a typed name) goes through EscapeRichText before it is placed in a rich
// text, so its tags show as typed instead of restyling the screen:
//
//   label->text = "<color=#FEC301>" + engine::EscapeRichText(car.name) + "</color>";
//
// Escape once, at the point where the outside text meets the markup; never escape the markup
// itself or a text that was escaped already (it would show "&lt;").

#include <string>
#include <string_view>

namespace engine {

// `text` as it must be written in a rich text to show exactly as it is: '<' and '&' become
// "&lt;" and "&amp;". Quotes and everything else stay.
std::string EscapeRichText(std::string_view text);
// The text without its tags, entities shown as their characters (what a reader sees).
std::string StripRichText(std::string_view text);
// Length of the entity ("&lt;", "&gt;", "&amp;") starting at `text[i]`, or 0; `shown` gets the
// character it stands for.
std::size_t RichTextEntityLength(std::string_view text, std::size_t i, char* shown = nullptr);
// Length in characters of the tag starting at `text[i]` ('<'), or 0 when it is not a tag.
std::size_t RichTextTagLength(std::string_view text, std::size_t i);

}  // namespace engine
