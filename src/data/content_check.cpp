/*
 * Turns single rules into a pass or a recorded failure. Each check returns true when its value is
 * good and otherwise goes through Fail, which keeps the first message and marks the whole check as
 * failed. Callers can therefore run many checks in a row and ask Ok() once at the end.
 */
#include "data/content_check.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/assets/resource_path.h"

bool ContentCheck::Fail(std::string_view path, std::string_view message) {
  // Later failures leave the first message alone. A null error pointer drops the text, but the
  // failure still counts.
  if (ok_ && error_) *error_ = fmt::format("{}: {}", path, message);
  ok_ = false;
  return false;
}

bool ContentCheck::Range(std::string_view path, double value, double min, double max) {
  if (std::isfinite(value) && value >= min && value <= max) return true;
  return Fail(path, fmt::format("{} is outside {} to {}", value, min, max));
}

bool ContentCheck::AtLeast(std::string_view path, double value, double min) {
  // NaN fails the comparison by itself; isfinite is needed for positive infinity, which would pass
  // with no upper limit.
  if (std::isfinite(value) && value >= min) return true;
  return Fail(path, fmt::format("{} is below {}", value, min));
}

bool ContentCheck::Above(std::string_view path, double value, double min) {
  if (std::isfinite(value) && value > min) return true;
  return Fail(path, fmt::format("must be above {}, got {}", min, value));
}

bool ContentCheck::NotEmpty(std::string_view path, std::string_view text) {
  if (!text.empty()) return true;
  return Fail(path, "must not be empty");
}

bool ContentCheck::ResourcePath(std::string_view path, std::string_view value, bool allow_empty) {
  if (value.empty()) return allow_empty ? true : Fail(path, "must not be empty");
  std::string_view rest = value;
  while (true) {
    const size_t slash = rest.find('/');
    // Tests one segment per pass: "Cars/Player" gives "Cars", then "Player". In the last pass
    // slash is npos and substr takes all that is left.
    if (!engine::IsSafeName(rest.substr(0, slash)))
      return Fail(path, fmt::format("\"{}\" is not a resource path inside assets/", value));
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

bool ContentCheck::SafeName(std::string_view path, std::string_view value) {
  if (engine::IsSafeName(value)) return true;
  return Fail(path, fmt::format("\"{}\" is not a plain name (no \"/\", \"\\\", \"..\" or control "
                                "characters)",
                                value));
}
