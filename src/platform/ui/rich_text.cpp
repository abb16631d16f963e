/*
 * Scans rich text with two recognisers, one for tags and one for entities, that each return the
 * length matched at an index, or 0. Stripping tries both at each position: it skips a tag, decodes
 * an entity and copies any other byte. Escaping is its inverse, so stripping an escaped text gives
 * back the original.
 */
#include "platform/ui/rich_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// Entries must be lower case, since KnownTag lowers only the name it is given.
constexpr std::array<std::string_view, 18> kTags = {
    "color", "b",    "i",        "u",       "s",      "size",        "alpha", "mark", "sup",
    "sub",   "font", "material", "voffset", "cspace", "line-height", "align", "nobr", "lowercase"};

bool KnownTag(std::string_view name) {
  for (std::string_view t : kTags) {
    if (t.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < t.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == t[i];
    if (same) return true;
  }
  return false;
}

}  // namespace

std::size_t RichTextTagLength(std::string_view text, std::size_t i) {
  if (i >= text.size() || text[i] != '<') return 0;
  // The first '>' ends the candidate, even past another '<': in "<3 <b>" the name at index 0 is
  // "3", so that '<' is text and "<b>" is found later.
  const std::size_t close = text.find('>', i + 1);
  if (close == std::string_view::npos) return 0;
  std::string_view inner = text.substr(i + 1, close - i - 1);
  if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
  const std::size_t name_end = inner.find_first_of("= ");
  const std::string_view name = inner.substr(0, name_end);
  if (name.empty() || !KnownTag(name)) return 0;
  return close - i + 1;
}

std::size_t RichTextEntityLength(std::string_view text, std::size_t i, char* shown) {
  if (i >= text.size() || text[i] != '&') return 0;
  static constexpr std::array<std::pair<std::string_view, char>, 3> kEntities = {
      {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}};
  const std::string_view rest = text.substr(i);
  for (const auto& [entity, ch] : kEntities) {
    if (rest.substr(0, entity.size()) != entity) continue;
    if (shown) *shown = ch;
    return entity.size();
  }
  return 0;
}

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A typed "&lt;" would show as '<' if '&' were left alone.
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else
      out.push_back(c);
  }
  return out;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = RichTextTagLength(text, i)) {
      i += n;
      continue;
    }
    char shown = 0;
    // Decoded output is not scanned again, so "&amp;lt;" gives "&lt;", not '<'.
    if (const std::size_t n = RichTextEntityLength(text, i, &shown)) {
      out.push_back(shown);
      i += n;
      continue;
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace engine
