#pragma once
// A sequence: tweens and callbacks placed on one timeline. A nested tween takes its start values
// when the sequence first reaches it (so a later tween of the same value goes on from where an
// earlier one left it), is applied only while the timeline is inside its span, and runs its own
// callbacks. Callbacks on the timeline run when it passes them going forward. Restart loops
// rewind the nested tweens; back-and-forth loops play the timeline backwards.

#include <memory>
#include <vector>

#include "platform/tween/tween_core.h"

namespace engine::detail {

class SequenceCore : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  // Each returns false (and changes nothing) for a tween that cannot be nested: already nested,
  // started, killed, or the sequence itself.
  bool Append(const std::shared_ptr<TweenCore>& tween);
  bool Join(const std::shared_ptr<TweenCore>& tween);
  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  void AppendInterval(double seconds);
  void AppendCallback(TweenCallback callback) { InsertCallback(end_, std::move(callback)); }
  void InsertCallback(double at, TweenCallback callback);

  void Goto(double position) override;
  void Rewind() override;
  bool Contains(const TweenCore* tween) const;

 protected:
  void TakeStartValues() override;
  void Apply(float, int) override {}

 private:
  struct Item {
    std::shared_ptr<TweenCore> tween;
    double at;
  };
  struct Call {
    double at;
    TweenCallback callback;
  };
  bool Add(double at, const std::shared_ptr<TweenCore>& tween);
  double SpanOf(const TweenCore& t) const { return t.delay + t.LoopsDuration(); }
  // Moves the timeline from `from` to `to` (sequence seconds), applying nested tweens and, going
  // forward with `callbacks`, running the timeline's callbacks. Returns false when killed.
  bool Move(double from, double to, bool callbacks);
  double TimelineAt(int loop, double t) const;

  std::vector<Item> items_;
  std::vector<Call> calls_;
  double end_ = 0;         // where Append puts the next tween
  double last_start_ = 0;  // where Join puts the next tween
  double time_ = -1;       // timeline position shown last; -1 before the start
  int loop_ = 0;
};

}  // namespace engine::detail
