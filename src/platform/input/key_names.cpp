/*
 * Folds a key name to one spelling: spaces and underscores are dropped, letters lowered, and the
 * result looked up in a small alias table. "Left_Shift" becomes "leftshift" and then "shift"; a
 * name without an alias comes back merely folded.
 */
#include "platform/input/key_names.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

std::string CanonicalKeyName(std::string_view name) {
  std::string k;
  k.reserve(name.size());
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char c : name)
    if (c != ' ' && c != '_')
      k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kAliases = {{
      {"leftarrow", "left"},
      {"rightarrow", "right"},
      {"uparrow", "up"},
      {"downarrow", "down"},
      {"esc", "escape"},
      {"enter", "return"},
      {"spacebar", "space"},
      {"leftshift", "shift"},
      {"rightshift", "shift"},
      {"leftcontrol", "control"},
      {"rightcontrol", "control"},
      {"ctrl", "control"},
  }};
  for (const auto& [alias, canonical] : kAliases)
    if (k == alias) return std::string(canonical);
  return k;
}

}  // namespace engine
