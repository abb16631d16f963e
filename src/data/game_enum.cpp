/*
 * Turns the text of an enumerator list into value and name pairs, kept in declaration order, and
 * searches them from the front in both directions.
 */
#include "data/game_enum.h"

#include <cctype>
#include <charconv>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

EnumInfo::EnumInfo(std::string_view type_name, std::string_view list) : type_name_(type_name) {
  // Numbering follows the language: "None = -1, CarUnlock" gives -1, then 0, because a name
  // without a value takes the previous value plus one.
  int next = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    // A trailing comma leaves an empty item, which must not use up a number.
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    std::string_view name = Trim(item.substr(0, eq));
    if (eq != std::string_view::npos) {
      std::string_view text = Trim(item.substr(eq + 1));
      int value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      next = value;
    }
    entries_.emplace_back(next, std::string(name));
    ++next;
  }
}

std::string_view EnumInfo::NameOf(int value) const {
  // When two enumerators share a value, the one declared first gives the name.
  for (const auto& [v, name] : entries_)
    if (v == value) return name;
  return {};
}

bool EnumInfo::ValueOf(std::string_view name, int* value) const {
  for (const auto& [v, n] : entries_)
    if (n == name) {
      *value = v;
      return true;
    }
  return false;
}
