/*
 * Builds the text shown at each moment of a typing tween and hands the whole string to the setter.
 * The constructor settles the scramble alphabet, TakeStartValues cuts the old and new texts into
 * units, and Apply joins the revealed units with a filler for the rest. Apply relies on those
 * units, so the start values must be taken first.
 */
#include "platform/tween/text_tween.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/ui/rich_text.h"

namespace engine::detail {

TextTween::TextTween(std::function<std::string()> get, std::function<void(const std::string&)> set,
                     std::string to, bool rich_text, ScrambleMode scramble,
                     std::string scramble_chars)
    : get_(std::move(get)),
      set_(std::move(set)),
      to_(std::move(to)),
      rich_(rich_text),
      scramble_(scramble),
      chars_(std::move(scramble_chars)) {
  // Only Custom uses the characters passed in; if they are empty, Apply falls back to the old text
  // as filler.
  switch (scramble_) {
    case ScrambleMode::All:
      chars_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
      break;
    case ScrambleMode::Uppercase:
      chars_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      break;
    case ScrambleMode::Lowercase:
      chars_ = "abcdefghijklmnopqrstuvwxyz";
      break;
    case ScrambleMode::Numerals:
      chars_ = "0123456789";
      break;
    case ScrambleMode::Custom:
    case ScrambleMode::None:
      break;
  }
}

// Cuts the text without losing a byte: the units joined again give s. Tags count as invisible, and
// only when rich text is on.
std::vector<TextTween::Unit> TextTween::Split(const std::string& s) const {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < s.size();) {
    if (rich_) {
      if (const std::size_t n = RichTextTagLength(s, i)) {
        units.push_back({s.substr(i, n), false});
        i += n;
        continue;
      }
      // An escaped character appears whole.
      if (const std::size_t n = RichTextEntityLength(s, i)) {
        units.push_back({s.substr(i, n), true});
        i += n;
        continue;
      }
    }
    // One UTF-8 character.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    // Continuation bytes (10xxxxxx) stay with their lead byte, so a two-byte "é" is one unit and
    // is never shown half.
    units.push_back({s.substr(i, n), true});
    i += n;
  }
  return units;
}

void TextTween::TakeStartValues() {
  start_units_ = Split(get_());
  end_units_ = Split(to_);
  visible_count_ = 0;
  for (const Unit& u : end_units_) visible_count_ += u.visible;
}

void TextTween::Apply(float eased, int) {
  // Back and elastic curves leave 0..1, which would give a negative count or one past the end.
  const float clamped = eased < 0 ? 0.f : (eased > 1 ? 1.f : eased);
  // The small addition keeps a product rounded to just under a whole number from losing a
  // character.
  const int shown = static_cast<int>(std::floor(clamped * visible_count_ + 1e-4f));
  std::string out;
  int visible = 0;
  std::size_t i = 0;
  // The revealed part, with the tags that open before its characters and close after them.
  for (; i < end_units_.size(); ++i) {
    const Unit& u = end_units_[i];
    // Stopping at the next character, not right after the last revealed one, lets the tags between
    // them through.
    if (u.visible && visible == shown) break;
    out += u.text;
    visible += u.visible;
  }
  if (shown < visible_count_) {
    if (scramble_ != ScrambleMode::None && !chars_.empty()) {
      Random& r = Random::Global();
      // Drawn anew on every call, so the filler keeps changing while it shrinks.
      for (int k = shown; k < visible_count_; ++k)
        out.push_back(
            chars_[static_cast<std::size_t>(r.Range(0, static_cast<int>(chars_.size())))]);
    } else {
      // The old text's characters past the typed ones stay until overtyped.
      int seen = 0;
      for (const Unit& u : start_units_) {
        // Typing "xyz" over "abcd" with two shown skips a and b and gives "xycd"; with all three
        // shown this branch is not entered and d goes too. Old tags are kept only after the first
        // old character kept.
        if (u.visible && seen++ < shown) continue;
        if (u.visible || seen > shown) out += u.text;
      }
    }
  }
  set_(out);
}

}  // namespace engine::detail
