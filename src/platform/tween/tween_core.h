#pragma once
// The state of one tween, owned by the Tweens system and driven once per frame. Game code holds
// Tween handles (tween.h), never this. Concrete tweens say how to read their start value and
// apply a progress (value_tween.h, text_tween.h, shake_tween.h, sequence_core.h).

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace engine {

// Stored as these numbers in scene files.
enum class LoopType : int {
  Restart = 0,      // each loop starts over
  Yoyo = 1,         // every other loop plays backwards (there and back)
  Incremental = 2,  // each loop carries on from where the last ended
};

namespace detail {

// A callback that runs only while its owner (when it has one) lives.
struct TweenCallback {
  std::function<void()> fn;
  LifeWatch owner;
  bool owned = false;
  explicit operator bool() const { return static_cast<bool>(fn); }
  void Set(const Object* o, std::function<void()> f) {
    fn = std::move(f);
    owned = o != nullptr;
    owner = o ? o->Life() : LifeWatch();
  }
  void Run() const {
    if (fn && (!owned || !owner.expired())) fn();
  }
};

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: forever
  LoopType loop_type = LoopType::Restart;
  bool real_time = false;
  bool auto_kill = true;
  bool relative = false;
  const Object* target = nullptr;  // read only while its watch in `lives` holds
  std::vector<LifeWatch> lives;    // the target and any linked objects
  TweenCallback on_start, on_update, on_step_complete, on_complete, on_kill;

  // State.
  bool playing = true;
  bool killed = false;
  bool nested = false;   // inside a sequence, which drives it
  bool started = false;  // start values taken
  bool start_fired = false;
  bool completed = false;
  long long created_frame = -1;
  double delay_elapsed = 0;
  double position = 0;  // time played inside the loops
  int completed_loops = 0;

  // The target and every linked object still exist, and the target is not being destroyed.
  bool Alive() const;
  void Link(const Object& object) { lives.push_back(object.Life()); }
  double LoopsDuration() const {
    return loops < 0 ? std::numeric_limits<double>::infinity()
                     : static_cast<double>(duration) * loops;
  }

  // Takes the start values (once).
  void Startup();
  // Shows the state at `position` (time inside the loops, clamped).
  virtual void Goto(double position);
  // The loop a position falls in and the share of that loop played (1 at the end of the last).
  void LoopAt(double pos, int* loop, double* t) const;
  // For From(): shows the given value now and tweens back to the current one.
  virtual void MakeFrom(bool relative_from) {}
  // Restart's rewind: back to the start without callbacks.
  virtual void Rewind() { Goto(0); }

  // Advances by `dt` seconds; runs the callbacks. Returns false once the tween is over.
  bool Advance(double dt);
  // Jumps to the end (finite loops), runs the start and complete callbacks.
  void Complete();
  void Kill();

 protected:
  virtual void TakeStartValues() {}
  // `eased` is the eased progress of the loop `loop` (0-based; for incremental loops).
  virtual void Apply(float eased, int loop) = 0;
  void FireStepCompletes();
};

}  // namespace detail
}  // namespace engine
