/*
 * Checks JSON values against the limits of a C++ field and converts them, reporting failures
 * through the ReadContext with DescribeJson's wording of the offending value. The integer readers
 * branch on how the parser stored the number and test its range before casting, so out is written
 * only on success. ShortestFloat is a separate helper that widens a float without showing its
 * rounding noise.
 */
#include "platform/assets/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::detail {
namespace {

constexpr std::size_t kMaxShownText = 40;

std::string IntegerRange(std::int64_t min, std::uint64_t max) {
  return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

std::string DescribeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      // With replace, invalid UTF-8 is substituted; the default handler would throw while an error
      // is being described.
      std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
      // The cut loses the closing quote, so one is put back after the dots.
      if (text.size() > kMaxShownText) text = text.substr(0, kMaxShownText) + "...\"";
      return "string " + text;
    }
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      return "nothing";
    default:
      return "number " + j.dump();
  }
}

bool ExpectObject(const Json& j, ReadContext& ctx) {
  if (j.is_object()) return true;
  return ctx.Fail("expected an object, got " + DescribeJson(j));
}

bool ExpectArray(const Json& j, ReadContext& ctx) {
  if (j.is_array()) return true;
  return ctx.Fail("expected an array, got " + DescribeJson(j));
}

bool FailUnknownKey(const Json& j, std::span<const std::string_view> known, ReadContext& ctx) {
  for (const auto& [key, value] : j.items()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    auto scope = ctx.Field(key);
    return ctx.Fail("unknown key");
  }
  return ctx.Fail("unknown key");
}

// max must not be negative, since it is cast to unsigned for comparing. With -128 to 127, 1e2
// gives 100, while 200 and 2.5 fail.
bool ReadSignedInteger(const Json& j, std::int64_t min, std::int64_t max, std::int64_t& out,
                       ReadContext& ctx) {
  auto out_of_range = [&] {
    return ctx.Fail(IntegerRange(min, static_cast<std::uint64_t>(max)) + ", got " +
                    DescribeJson(j));
  };
  // Must come before the is_number_integer test, which is also true for unsigned values: one above
  // the int64 limit would wrap to a negative there.
  if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) return out_of_range();
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    std::int64_t i = j.get<std::int64_t>();
    if (i < min || i > max) return out_of_range();
    out = i;
    return true;
  }
  if (j.is_number_float()) {
    // Integral values written as floats (3.0, 1e3) are fine; 2^63 and beyond are not int64.
    double d = j.get<double>();
    // NaN fails here because it never equals itself; infinity passes and is stopped by the next
    // check, before the cast.
    if (std::trunc(d) != d) return ctx.Fail("expected an integer, got " + DescribeJson(j));
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return out_of_range();
    std::int64_t i = static_cast<std::int64_t>(d);
    if (i < min || i > max) return out_of_range();
    out = i;
    return true;
  }
  return ctx.Fail("expected an integer, got " + DescribeJson(j));
}

bool ReadUnsignedInteger(const Json& j, std::uint64_t max, std::uint64_t& out, ReadContext& ctx) {
  auto out_of_range = [&] { return ctx.Fail(IntegerRange(0, max) + ", got " + DescribeJson(j)); };
  if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    if (u > max) return out_of_range();
    out = u;
    return true;
  }
  if (j.is_number_integer()) {
    std::int64_t i = j.get<std::int64_t>();
    // The sign is tested first: -1 cast to uint64 equals the largest value and would pass when max
    // is that limit.
    if (i < 0 || static_cast<std::uint64_t>(i) > max) return out_of_range();
    out = static_cast<std::uint64_t>(i);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::trunc(d) != d) return ctx.Fail("expected an integer, got " + DescribeJson(j));
    if (d < 0 || d >= 18446744073709551616.0) return out_of_range();
    std::uint64_t u = static_cast<std::uint64_t>(d);
    if (u > max) return out_of_range();
    out = u;
    return true;
  }
  return ctx.Fail("expected an integer, got " + DescribeJson(j));
}

bool ReadReal(const Json& j, double max_magnitude, std::string_view type_name,
              std::optional<double>& out, ReadContext& ctx) {
  // Succeeds without touching out, so the caller must allow for it holding no new number.
  if (j.is_null() && !ctx.strict) return true;
  if (!j.is_number()) return ctx.Fail("expected a number, got " + DescribeJson(j));
  double d = j.get<double>();
  // Written as a negated <= so that NaN is refused too.
  if (!(std::fabs(d) <= max_magnitude))
    return ctx.Fail("expected a number in " + std::string(type_name) + " range, got " +
                    DescribeJson(j));
  out = d;
  return true;
}

// Goes through the shortest decimal text that identifies the float: 0.1f widened directly is about
// 0.100000001, but by way of "0.1" it becomes the double 0.1.
double ShortestFloat(float f) {
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, written.ptr, d);
  return d;
}

}  // namespace engine::detail
