/*
 * Runs one tween through its life: wait out the delay, take the start values, move the position,
 * show it and fire the callbacks. Startup must come before the first Goto, as Apply needs the
 * start values. Callbacks may kill the tween, so `killed` is checked again after them.
 */
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

bool TweenCore::Alive() const {
  for (const LifeWatch& w : lives)
    if (w.expired()) return false;
  // A destroy request stops the tween at once; the object itself goes at the end of the frame.
  // (`target` is alive here: its watch is among `lives`.)
  return !(target && target->IsDestroyPending());
}

void TweenCore::Startup() {
  if (started) return;
  started = true;
  TakeStartValues();
}

void TweenCore::LoopAt(double pos, int* loop, double* t) const {
  if (duration > 0) {
    // Leaves `*t` alone, so the caller must preset it to 1. At position 3 of three 1-second loops
    // this gives loop 2, fully played, where the division would give loop 3 at 0.
    if (loops >= 0 && pos >= LoopsDuration()) {
      *loop = loops - 1;
    } else {
      *loop = static_cast<int>(std::floor(pos / duration));
      *t = (pos - static_cast<double>(*loop) * duration) / duration;
    }
  } else {
    *loop = loops < 0 ? 0 : std::max(loops - 1, 0);
  }
}

void TweenCore::Goto(double pos) {
  int loop = 0;
  double t = 1;
  LoopAt(pos, &loop, &t);
  float local = static_cast<float>(t);
  if (loop_type == LoopType::Yoyo && loop % 2 == 1) local = 1 - local;
  Apply(EaseValue(ease, local), loop_type == LoopType::Incremental ? loop : 0);
}

void TweenCore::FireStepCompletes() {
  int done = loops < 0 ? 0 : loops;
  if (duration > 0) {
    // The small addition keeps rounding just below a whole loop from delaying its callback.
    done = static_cast<int>(std::floor(position / duration + 1e-9));
    if (loops >= 0) done = std::min(done, loops);
  }
  while (completed_loops < done && !killed) {
    ++completed_loops;
    on_step_complete.Run();
  }
}

bool TweenCore::Advance(double dt) {
  if (killed) return false;
  if (!Alive()) {
    // The target is gone: the tween dies quietly, none of its callbacks run.
    killed = true;
    return false;
  }
  if (!playing || completed) return true;
  if (delay_elapsed < delay) {
    delay_elapsed += dt;
    if (delay_elapsed < delay) return true;
    // Time beyond the delay is played: a delay of 0.5 with steps of 0.2 ends on the third, leaving
    // about 0.1.
    dt = delay_elapsed - delay;
  }
  Startup();
  if (!start_fired) {
    start_fired = true;
    on_start.Run();
    if (killed || !Alive()) return !killed;
  }
  position += dt;
  const double total = LoopsDuration();
  if (position > total) position = total;
  Goto(position);
  on_update.Run();
  if (killed) return false;
  FireStepCompletes();
  if (killed) return false;
  if (loops >= 0 && position >= total) {
    completed = true;
    on_complete.Run();
    if (auto_kill && !killed) Kill();
  }
  return !killed;
}

void TweenCore::Complete() {
  if (killed || completed || loops < 0 || !Alive()) return;
  Startup();
  if (!start_fired) {
    start_fired = true;
    on_start.Run();
    if (killed) return;
  }
  delay_elapsed = delay;
  position = LoopsDuration();
  Goto(position);
  FireStepCompletes();
  completed = true;
  on_complete.Run();
  if (auto_kill && !killed) Kill();
}

void TweenCore::Kill() {
  if (killed) return;
  // Set before the callback, so a Kill from inside it returns at once.
  killed = true;
  if (Alive()) on_kill.Run();
}

}  // namespace engine::detail
