/*
 * Parses numbers strictly: the public functions share ParseWhole and then apply their own range
 * checks. Text that fails either step gives nullopt, so callers have one case to handle.
 */
#include "app/value_text.h"

#include <charconv>
#include <cmath>

namespace stuntcar {
namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  if (text.empty()) return std::nullopt;
  // from_chars ignores the locale and accepts no leading blank or plus sign. A value out of range
  // sets ec, and the end check refuses leftovers such as the "s" in "12s".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseInt32(std::string_view text) {
  return ParseWhole<int>(text);
}

std::optional<float> ParseFiniteFloat(std::string_view text) {
  std::optional<float> v = ParseWhole<float>(text);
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

}  // namespace stuntcar
