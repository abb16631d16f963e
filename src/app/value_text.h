#pragma once
// Numbers typed by people (the prefs command, automation scripts): the whole text must be the
// number, no blanks or trailing letters.

#include <optional>
#include <string_view>

namespace stuntcar {

// A whole 32-bit integer: "10500", "-3".
std::optional<int> ParseInt32(std::string_view text);
// A finite float: "0.25", "1e3". "nan" and "inf" are refused: typed as a value they are far more
// likely a name than a number.
std::optional<float> ParseFiniteFloat(std::string_view text);
// A finite number >= 0, as seconds or a count of them.
std::optional<double> ParseNonNegative(std::string_view text);
// A whole number >= 0.
std::optional<long long> ParseCount(std::string_view text);

}  // namespace stuntcar
