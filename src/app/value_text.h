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

// A run, a wait or a timeout never asks for more than a day of game time: anything longer is a
// typo (or 1e308) that would keep a test or a scripted run going for ever.
constexpr double kMaxRunSeconds = 24 * 60 * 60;
constexpr long long kMaxRunFrames = 24 * 60 * 60 * 60LL;  // at 60 frames a second

// Seconds from 0 to a day. nullopt with `why` ("'1e308' is more than a day (86400 s)").
std::optional<double> ParseDuration(std::string_view text, std::string* why);
// Frames from 0 to a day's worth.
std::optional<long long> ParseFrameCount(std::string_view text, std::string* why);

}  // namespace stuntcar
