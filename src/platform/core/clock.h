#pragma once
// The world's clocks. Game time runs at the time scale; unscaled time follows the frame clock
// (a fixed 1/60 s headless), so waits on either are deterministic.

namespace engine {

class Clock {
 public:
  static constexpr float kDefaultFixedDelta = 0.02f;

  float deltaTime() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
  float unscaledDeltaTime() const { return unscaled_delta_; }
  float fixedDeltaTime() const { return fixed_delta_; }
  float timeScale() const { return scale_; }
  double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
  double fixedTime() const { return fixed_time_; }
  double unscaledTime() const { return unscaled_time_; }
  long long frameCount() const { return frame_; }
  long long fixedStepCount() const { return fixed_steps_; }
  bool InFixedStep() const { return in_fixed_step_; }

  // A non-positive value keeps the current step: stepping pauses through the time scale instead.
  void SetFixedDeltaTime(float seconds);
  void SetTimeScale(float scale);

  // World internals.
  void BeginFrame(float unscaled_delta);
  // Number of fixed steps due this frame (bounded so a long frame does not spiral).
  int TakeFixedSteps();
  void BeginFixedStep() { in_fixed_step_ = true; }
  void EndFixedStep() {
    fixed_time_ += fixed_delta_;
    ++fixed_steps_;
    in_fixed_step_ = false;
  }

 private:
  float delta_ = 0, unscaled_delta_ = 0, fixed_delta_ = kDefaultFixedDelta, scale_ = 1;
  double time_ = 0, fixed_time_ = 0, unscaled_time_ = 0, accumulator_ = 0;
  long long frame_ = 0;
  long long fixed_steps_ = 0;
  bool in_fixed_step_ = false;
};

// Static view of the current world's clock, for game code.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static float time();
  static float unscaledTime();
  // Unscaled time since start; the frame clock, not the wall clock, so runs repeat exactly.
  static float realtimeSinceStartup();
  static long long frameCount();
};

}  // namespace engine
