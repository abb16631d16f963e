#pragma once
// Key names as game code and scripts write them ("E", "z", "Space", "LeftArrow", "Escape"),
// folded to one spelling so "E" and "e" are the same key.

#include <string>
#include <string_view>

namespace engine {

// Lower case, with common aliases mapped: "LeftArrow" -> "left", "Esc" -> "escape",
// "Enter" -> "return", "Spacebar" -> "space".
std::string CanonicalKeyName(std::string_view name);

}  // namespace engine
