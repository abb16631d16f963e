/*
 * Advances game time, unscaled time and a budget for fixed steps once per frame. BeginFrame adds
 * the frame's scaled length to the budget, and TakeFixedSteps turns it into a number of steps.
 * Time forwards to the current world's clock.
 */
#include "platform/core/clock.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

void Clock::SetFixedDeltaTime(float seconds) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(seconds > 0.f) || !std::isfinite(seconds)) return;
  fixed_delta_ = std::max(seconds, 1e-4f);
}

void Clock::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.f) {
    Log::Errorf("time scale {} is not a finite non-negative number; kept {}", scale, scale_);
    return;
  }
  scale_ = std::min(scale, 100.f);
}

void Clock::BeginFrame(float unscaled_delta) {
  unscaled_delta_ = std::max(0.f, unscaled_delta);
  // The scale is read once here, so a later change takes effect from the next frame.
  delta_ = unscaled_delta_ * scale_;
  time_ += delta_;
  unscaled_time_ += unscaled_delta_;
  accumulator_ += delta_;
  ++frame_;
}

int Clock::TakeFixedSteps() {
  // Accumulated game time is spent in whole steps; the small epsilon keeps 1/60 frames and
  // 0.02 s steps from drifting by a step through rounding.
  constexpr int kMaxSteps = 16;
  int steps = 0;
  // At 1/60 s frames and 0.02 s steps, six frames give 0, 1, 1, 1, 1 and 1 steps.
  while (accumulator_ + 1e-7 >= fixed_delta_ && steps < kMaxSteps) {
    accumulator_ -= fixed_delta_;
    ++steps;
  }
  // After a 1 s frame 50 steps are due: 16 run, one more is kept and the rest is dropped.
  if (steps == kMaxSteps) accumulator_ = std::min<double>(accumulator_, fixed_delta_);
  return steps;
}

namespace {
Clock& Current() {
  // Without a current world, calls reach this clock, so its settings persist between them.
  static Clock fallback;
  World* w = World::Current();
  return w ? w->clock() : fallback;
}
}  // namespace

float Time::deltaTime() {
  return Current().deltaTime();
}
float Time::unscaledDeltaTime() {
  return Current().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
  return Current().fixedDeltaTime();
}
void Time::SetFixedDeltaTime(float seconds) {
  Current().SetFixedDeltaTime(seconds);
}
float Time::timeScale() {
  return Current().timeScale();
}
void Time::SetTimeScale(float scale) {
  Current().SetTimeScale(scale);
}
float Time::time() {
  return static_cast<float>(Current().time());
}
float Time::unscaledTime() {
  return static_cast<float>(Current().unscaledTime());
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(Current().unscaledTime());
}
long long Time::frameCount() {
  return Current().frameCount();
}

}  // namespace engine
