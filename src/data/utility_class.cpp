/*
 * Turns numbers into short labels, draws random names from fixed lists and replaces lines of
 * points by denser, smoother ones. Labels come from a table of thresholds searched from the
 * largest down, so its order matters. Both name generators draw from the global random source and
 * therefore advance its state. The smoothers build a new list from the old points and swap it in
 * at the end.
 */
#include "data/utility_class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {

// The threshold is both the smallest value that gets the suffix and the divisor that scales it.
struct Suffix {
  float threshold;
  const char* text;
};

// Largest first, thresholds in single precision as the displays compute them.
constexpr std::array<Suffix, 12> kSuffixes = {{{1e36f, "AD"},
                                               {1e33f, "AC"},
                                               {1e30f, "AB"},
                                               {1e27f, "AA"},
                                               {1e24f, "Y"},
                                               {1e21f, "Z"},
                                               {1e18f, "E"},
                                               {1e15f, "P"},
                                               {1e12f, "T"},
                                               {1e9f, "B"},
                                               {1e6f, "M"},
                                               {1e3f, "K"}}};

// "#.##": no trailing zeros, no point for whole values.
std::string FormatShort(double value) {
  // Zeros are stripped before the point, so 1.50 gives "1.5" and 100.00 goes through "100." to
  // "100". The point stops the stripping, which keeps the zeros of the whole part.
  std::string text = fmt::format("{:.2f}", value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The list must not be empty, and it must outlive the returned reference, which points into it.
const std::string_view& Pick(const std::vector<std::string_view>& names) {
  return names[static_cast<std::size_t>(
      engine::Random::Global().Range(0, static_cast<int>(names.size())))];
}

// Gives p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the direction at those ends.
// Neighbouring segments therefore meet without a gap.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * (2.f * p1 + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

}  // namespace

std::string UtilityClass::AbbreviateNumber(float number) {
  // Handled before the table search: NaN and negative values end as "0", and infinity becomes the
  // largest float, which gives "340.3AD".
  if (std::isnan(number) || number < 0) number = 0;
  if (std::isinf(number)) number = std::numeric_limits<float>::max();
  for (const Suffix& s : kSuffixes) {
    if (number >= s.threshold) {
      // Exact ties show the even rule: 1250 gives 1.25, then 12.5, which rounds to 12 and prints
      // "1.2K", while 1750 gives 17.5, then 18 and "1.8K".
      const float quotient = number / s.threshold;
      // One decimal, ties to the even digit (the default rounding mode).
      const double rounded = std::nearbyint(static_cast<double>(quotient) * 10.0) / 10.0;
      return FormatShort(rounded) + s.text;
    }
  }
  // Reached only below 1000, so the cast cannot overflow; it drops the fraction instead of
  // rounding.
  return std::to_string(static_cast<long long>(number));
}

std::string UtilityClass::AbbreviateNumber(int number) {
  // Large integers lose their last digits in the float, but about seven remain, more than a label
  // shows.
  return AbbreviateNumber(static_cast<float>(number));
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The views point at string literals.
const std::vector<std::string_view>& UtilityClass::PlayerFirstNames() {
  static const std::vector<std::string_view> names = {"Speedy", "Nitro",    "Blaze", "Turbo",
                                                      "Racer",  "Velocity", "Flash", "Sonic"};
  return names;
}

const std::vector<std::string_view>& UtilityClass::PlayerLastNames() {
  static const std::vector<std::string_view> names = {"Thunder", "Bolt", "Rush",  "Zoom",
                                                      "Swift",   "Wind", "Blitz", "Fury"};
  return names;
}

const std::vector<std::string_view>& UtilityClass::AINames() {
  static const std::vector<std::string_view> names = {
      "Jack",      "Emma",  "Oliver",    "Sophia",    "William", "Ava",    "Liam",   "Isabella",
      "James",     "Mia",   "Benjamin",  "Charlotte", "Lucas",   "Amelia", "Ethan",  "Harper",
      "Alexander", "Ella",  "Michael",   "Luna",      "Henry",   "Grace",  "Daniel", "Lily",
      "Jackson",   "Chloe", "Sebastian", "Madison",   "Matthew", "Avery"};
  return names;
}

std::string UtilityClass::GenerateRandomName() {
  // The two draws are separate statements to fix their order; swapping them would change the names
  // that a given seed produces.
  const std::string_view first = Pick(PlayerFirstNames());
  const std::string_view last = Pick(PlayerLastNames());
  return std::string(first) + " " + std::string(last);
}

std::string UtilityClass::GenerateRandomAIName() {
  return std::string(Pick(AINames()));
}

void UtilityClass::SmoothLineRenderer(std::vector<glm::vec3>& line, int subdivisions,
                                      bool useBezier) {
  // This branch comes before the point count check, so the Bezier path gives no warning for a
  // short line.
  if (useBezier) {
    SmoothTrailRenderer3(line, subdivisions);
    return;
  }
  const int n = static_cast<int>(line.size());
  if (n < 2) {
    engine::Log::Warning("LineRenderer must have at least 2 positions.");
    return;
  }
  if (subdivisions < 1) {
    engine::Log::Warning("Line smoothing needs at least 1 subdivision; the line is unchanged.");
    return;
  }
  const int s = subdivisions;
  std::vector<glm::vec3> out;
  // Each segment adds s points and the last point is added once: 3 points with s = 4 give 4 x 2 +
  // 1 = 9.
  out.reserve(static_cast<std::size_t>(s) * (n - 1) + 1);
  auto at = [&](int i) -> const glm::vec3& { return line[std::clamp(i, 0, n - 1)]; };
  // Segment k runs from p[k] to p[k + 1]; the ends repeat as their own outer control points.
  for (int k = 0; k < n - 1; ++k)
    for (int i = 0; i < s; ++i)
      out.push_back(CatmullRom(at(k - 1), at(k), at(k + 1), at(k + 2),
                               static_cast<float>(i) / static_cast<float>(s)));
  // The loop stops short of u = 1 so that joints are not doubled, which leaves the final point to
  // be added here.
  out.push_back(line.back());
  line = std::move(out);
}

void UtilityClass::SmoothTrailRenderer3(std::vector<glm::vec3>& line, int subdivisions) {
  if (subdivisions < 1) {
    engine::Log::Warning("Line smoothing needs at least 1 subdivision; the line is unchanged.");
    return;
  }
  const int n = static_cast<int>(line.size());
  const int s = subdivisions;
  std::vector<glm::vec3> out;
  // Steps by 3 because the end of one group is the start of the next: 7 points form groups at 0
  // and 3. With fewer than 4 points there is no group and the line ends up empty.
  for (int k = 0; k < n - 3; k += 3) {
    const glm::vec3 &p0 = line[k], &p1 = line[k + 1], &p2 = line[k + 2], &p3 = line[k + 3];
    // Both ends are included, so the point shared by two groups appears twice; 7 points with s = 4
    // give 2 x 5 = 10.
    for (int j = 0; j <= s; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(s), v = 1.f - u;
      out.push_back(v * v * v * p0 + 3.f * u * v * v * p1 + 3.f * u * u * v * p2 + u * u * u * p3);
    }
  }
  line = std::move(out);
}
