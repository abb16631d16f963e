/*
 * Draws a list of random offsets when the tween starts, then moves the value from one to the next
 * around its start. Random numbers are used only in TakeStartValues, so Apply gives the same
 * result for the same progress.
 */
#include "platform/tween/shake_tween.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "platform/core/random.h"

namespace engine::detail {
namespace {
constexpr float kDegrees = 3.14159265358979f / 180.f;
}

ShakeTween::ShakeTween(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                       glm::vec3 strength, int vibrato, float randomness, bool snapping,
                       bool fade_out)
    : get_(std::move(get)),
      set_(std::move(set)),
      strength_(strength),
      vibrato_(std::max(vibrato, 1)),
      randomness_(std::clamp(randomness, 0.f, 180.f)),
      snapping_(snapping),
      fade_out_(fade_out) {}

void ShakeTween::TakeStartValues() {
  start_ = get_();
  // Vibrato 10 over 0.5 s gives n = 5: four random offsets and the final zero. The minimum of 2
  // leaves at least one real offset in a very short shake.
  const int n =
      std::max(2, static_cast<int>(std::lround(vibrato_ * static_cast<double>(duration))));
  Random& r = Random::Global();
  float yaw = r.Range(0.f, 360.f);
  // Flat shakes (no z strength, such as UI) stay in the plane at full strength.
  const bool flat = strength_.z == 0.f;
  float pitch = flat ? 0.f : r.Range(-90.f, 90.f);
  points_.clear();
  for (int i = 0; i < n - 1; ++i) {
    // Swing back across the rest point, turned by up to `randomness` degrees.
    yaw += 180.f + r.Range(-randomness_, randomness_);
    if (!flat) pitch = std::clamp(-pitch + r.Range(-randomness_, randomness_) * 0.5f, -90.f, 90.f);
    const glm::vec3 dir(std::cos(yaw * kDegrees) * std::cos(pitch * kDegrees),
                        std::sin(yaw * kDegrees) * std::cos(pitch * kDegrees),
                        std::sin(pitch * kDegrees));
    // With n = 5 the factors are 1, 0.8, 0.6 and 0.4, and the closing zero completes the fall.
    const float decay = fade_out_ ? 1.f - static_cast<float>(i) / static_cast<float>(n) : 1.f;
    points_.push_back(dir * strength_ * decay);
  }
  points_.push_back(glm::vec3(0.f));  // ends at rest
}

void ShakeTween::Apply(float eased, int) {
  if (points_.empty()) return;
  // Each point gets an equal share of the progress: with 5 points, eased 0.5 gives at = 2.5,
  // halfway from points_[1] to points_[2]. The cap on i keeps eased 1 on the last point.
  const float at = std::clamp(eased, 0.f, 1.f) * static_cast<float>(points_.size());
  const int i = std::min(static_cast<int>(at), static_cast<int>(points_.size()) - 1);
  const float f = at - static_cast<float>(i);
  const glm::vec3 from = i == 0 ? glm::vec3(0.f) : points_[static_cast<std::size_t>(i - 1)];
  const glm::vec3 to = points_[static_cast<std::size_t>(i)];
  glm::vec3 v = start_ + from + (to - from) * (eased >= 1.f ? 1.f : f);
  // Assigned outright so that no rounding error from the sums remains.
  if (eased >= 1.f) v = start_;
  if (snapping_) v = glm::round(v);
  set_(v);
}

}  // namespace engine::detail
