#include "level/track/jump_check.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace track {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kStep = 0.005f;        // seconds per flight step
constexpr float kCarHalfWidth = 1.0f;  // plus a margin: the car must land this far inside
constexpr float kEdgeMargin = 1.0f;
constexpr float kCarLength = 4.5f;  // metres a ramp's launch must carry the car past its edge
constexpr float kLongest = 120;     // metres of flight beyond which a landing is too hard to trust
constexpr float kLowest = 30, kHighest = 240, kSpeedStep = 2;  // km/h range tried

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The window of passing speeds starting at the slowest passing one.
std::optional<SpeedWindow> Window(const CentreLine& line, const glm::vec3& launch,
                                  const glm::vec3& direction, float from_distance,
                                  float clear_after, std::string* why) {
  std::optional<float> from;
  float to = 0;
  std::string first_fault, last_fault;
  for (float kmh = kLowest; kmh <= kHighest; kmh += kSpeedStep) {
    const std::optional<std::string> fault =
        JumpCheck::Fault(line, launch, direction, kmh, from_distance, clear_after);
    if (!fault) {
      if (!from) from = kmh;
      to = kmh;
      continue;
    }
    if (!from) first_fault = *fault;
    if (from) {
      last_fault = *fault;
      break;
    }
  }
  if (!from) {
    if (why) *why = "no speed from 30 to 240 km/h lands on the road (" + first_fault + ")";
    return std::nullopt;
  }
  SpeedWindow w;
  w.from = *from;
  w.to = to;
  // Nearer the slow end: a driver arrives a little slow more often than fast, and the slowest
  // cars never go faster than they can.
  w.target = std::round(std::min(w.from + 0.35f * (w.to - w.from), w.from + 35.f));
  return w;
}

}  // namespace

std::optional<std::string> JumpCheck::Fault(const CentreLine& line, const glm::vec3& launch,
                                            const glm::vec3& direction, float kmh,
                                            float from_distance, float clear_after) {
  const glm::vec3 velocity = direction * (kmh / 3.6f);
  const auto& samples = line.samples();
  const int count = static_cast<int>(samples.size());
  int j = line.IndexAt(from_distance);
  auto sample = [&](int k) -> const CentreSample& {
    return samples[static_cast<std::size_t>(line.closed() ? ((k % count) + count) % count
                                                          : std::clamp(k, 0, count - 1))];
  };
  const float base = sample(j).distance;  // the sample at or just before the launch
  for (float t = kStep; t < 8.f; t += kStep) {
    const glm::vec3 p = launch + velocity * t + glm::vec3(0, -0.5f * kGravity * t * t, 0);
    // The sample under the car: walk on while the next one is nearer.
    while (j + 1 < count + (line.closed() ? count : 0) &&
           FlatDistance(p, sample(j + 1).position) < FlatDistance(p, sample(j).position))
      ++j;
    const CentreSample& s = sample(j);
    glm::vec3 across(s.right.x, 0, s.right.z);
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : glm::vec3(1, 0, 0);
    const float lateral = std::abs(glm::dot(p - s.position, across));
    // The road's surface under the car: the plane of the sample, banking included.
    const float surface =
        s.up.y > 0.2f ? s.position.y -
                            (s.up.x * (p.x - s.position.x) + s.up.z * (p.z - s.position.z)) / s.up.y
                      : s.position.y;
    const float along = line.Ahead(base, s.distance);
    if (along > kLongest) return std::string("long");
    if (p.y > surface) continue;
    if (!s.solid || along < clear_after) return std::string("short");
    if (lateral > s.width / 2 - kCarHalfWidth - kEdgeMargin) return std::string("wide");
    return std::nullopt;
  }
  return std::string("long");
}

std::optional<SpeedWindow> JumpCheck::Gap(const CentreLine& line, const GapPiece& gap,
                                          std::string* error) {
  const auto& samples = line.samples();
  const CentreSample& lip = samples[static_cast<std::size_t>(gap.lip)];
  const CentreSample& before = samples[static_cast<std::size_t>(std::max(gap.lip - 1, 0))];
  const CentreSample& landing =
      samples[static_cast<std::size_t>(std::min<int>(gap.landing, samples.size() - 1))];
  // Clear of the landing's edge by a car's length.
  const float clear_after = line.Ahead(lip.distance, landing.distance) + 4.f;
  std::string why;
  std::optional<SpeedWindow> w =
      Window(line, lip.position, before.forward, lip.distance, clear_after, &why);
  const std::string where = fmt::format("the jump at {:.0f} m", lip.drawn);
  if (!w) {
    if (error) *error = where + ": " + why;
    return std::nullopt;
  }
  if (w->from > kSlowestCar || w->to - w->from < kNarrowest) {
    if (error)
      *error = fmt::format(
          "{}: only {:.0f} to {:.0f} km/h land on the road (a jump needs a window of {:.0f} km/h "
          "starting at {:.0f} km/h or slower)",
          where, w->from, w->to, kNarrowest, kSlowestCar);
    return std::nullopt;
  }
  const CentreSample& kicker = samples[static_cast<std::size_t>(gap.kicker)];
  w->start = line.Wrap(kicker.distance - 40.f);
  w->end = line.Wrap(landing.distance + 10.f);
  w->lip = lip.distance;
  w->gap = true;
  return w;
}

std::optional<SpeedWindow> JumpCheck::Ramp(const CentreLine& line, const FeatureDescription& ramp,
                                           std::string* error) {
  const float d0 = line.DistanceOfDrawn(ramp.at), d1 = line.DistanceOfDrawn(ramp.at + ramp.length);
  const CentreSample top = line.At(d1);
  const glm::vec3 launch = top.position + top.right * ramp.offset + top.up * ramp.height;
  const float pitch = std::atan2(ramp.height, std::max(d1 - d0, 0.1f));
  const glm::vec3 direction =
      glm::normalize(top.forward * std::cos(pitch) + top.up * std::sin(pitch));
  std::string why;
  // The whole car must leave the ramp's top before it comes down, or it hangs on the edge.
  std::optional<SpeedWindow> w = Window(line, launch, direction, d1, kCarLength, &why);
  const std::string where = fmt::format("the ramp at {:.0f} m", ramp.at);
  if (!w) {
    if (error) *error = where + ": " + why;
    return std::nullopt;
  }
  if (w->from > kSlowestCar || w->to < kSlowestRamp || w->to - w->from < kNarrowest) {
    if (error)
      *error = fmt::format(
          "{}: only {:.0f} to {:.0f} km/h clear its edge and land on the road (a ramp needs a "
          "window of {:.0f} km/h reaching {:.0f} km/h, starting at {:.0f} km/h or slower)",
          where, w->from, w->to, kNarrowest, kSlowestRamp, kSlowestCar);
    return std::nullopt;
  }
  // Fast enough to clear its edge with room to spare, as fast as lands safely otherwise.
  w->target = std::round(std::max(w->from + kNarrowest / 2, std::min(w->to - kNarrowest, 160.f)));
  w->start = line.Wrap(d0 - 40.f);
  w->end = line.Wrap(d1 + 5.f);
  w->lip = d1;
  w->ramp = true;
  const float across = ramp.width > 0 ? ramp.width : top.width;
  w->left = ramp.offset - across / 2;
  w->right = ramp.offset + across / 2;
  return w;
}

}  // namespace track
