/*
 * Converts typed text to numbers, with nullopt for a refusal. ParseWhole does the conversion for
 * each type and the public functions add the ranges; ParseDuration and ParseFrameCount also give a
 * reason, telling text that is no number from a number above a day.
 */
#include "app/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace stuntcar {
namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no blanks and takes no leading `+`; `12abc` stops at `a`, short of the end,
  // and an out-of-range value sets ec, so both are refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseInt32(std::string_view text) {
  return ParseWhole<int>(text);
}

std::optional<float> ParseFiniteFloat(std::string_view text) {
  std::optional<float> v = ParseWhole<float>(text);
  // from_chars reads `inf` and `nan` as floats, so they have to be turned away here.
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<double> ParseNonNegative(std::string_view text) {
  std::optional<double> v = ParseWhole<double>(text);
  if (v && (!std::isfinite(*v) || *v < 0)) return std::nullopt;
  return v;
}

std::optional<long long> ParseCount(std::string_view text) {
  std::optional<long long> v = ParseWhole<long long>(text);
  if (v && *v < 0) return std::nullopt;
  return v;
}

std::optional<double> ParseDuration(std::string_view text, std::string* why) {
  std::optional<double> v = ParseWhole<double>(text);
  // 1e999 is a number too, only one beyond double: too long, not a typo.
  if (!v && !text.empty() && text.find_first_not_of("0123456789.eE+") == std::string::npos) {
    // strtod needs a terminated string, which a view does not promise. For `1e999` it returns
    // infinity, above the limit, so the message becomes the one about a day.
    const std::string copy(text);
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() + copy.size() && d > kMaxRunSeconds) v = d;
  }
  std::string problem;
  if (!v || std::isnan(*v) || *v < 0)
    problem = "'" + std::string(text) + "' is not a number of seconds >= 0";
  else if (*v > kMaxRunSeconds)
    problem = "'" + std::string(text) + "' is more than a day (86400 s)";
  if (problem.empty()) return v;
  if (why) *why = std::move(problem);
  return std::nullopt;
}

std::optional<long long> ParseFrameCount(std::string_view text, std::string* why) {
  // With digits checked first, overflow is the only way ParseWhole can fail below, so a
  // thirty-digit count is reported as too long, not as a typo.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  std::string problem;
  if (!digits) {
    problem = "'" + std::string(text) + "' is not a whole number of frames >= 0";
  } else {
    const std::optional<long long> v = ParseWhole<long long>(text);
    if (v && *v <= kMaxRunFrames) return v;
    problem = "'" + std::string(text) + "' frames is more than a day (" +
              std::to_string(kMaxRunFrames) + " frames)";
  }
  if (why) *why = std::move(problem);
  return std::nullopt;
}

}  // namespace stuntcar
