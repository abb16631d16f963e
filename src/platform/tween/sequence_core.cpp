/*
 * Builds a timeline of nested tweens and callbacks, then plays it by moving a time cursor.
 * Building keeps both lists sorted by time; Goto turns a position into loop steps, and Move
 * applies everything between the old and new cursor. The cursor rests at -1 before a pass, so that
 * entries at time 0 still count as crossed.
 */
#include "platform/tween/sequence_core.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

bool SequenceCore::Add(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!tween || tween.get() == this || tween->nested || tween->started || tween->killed)
    return false;
  if (tween->loops < 0) tween->loops = 1;  // a forever loop has no end to place after
  tween->nested = true;
  tween->playing = true;
  items_.push_back({tween, std::max(at, 0.0)});
  // The stable sort keeps tweens with equal times in the order they were added.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.at < b.at; });
  last_start_ = std::max(at, 0.0);
  // Inserting a 0.2 s tween at 0.5 into a 1 s timeline leaves end_ at 1, while the next Join goes
  // to 0.5.
  end_ = std::max(end_, last_start_ + SpanOf(*tween));
  duration = static_cast<float>(std::max<double>(duration, end_));
  return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
  return Add(end_, tween);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
  return Add(last_start_, tween);
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  return Add(at, tween);
}

void SequenceCore::AppendInterval(double seconds) {
  end_ += std::max(seconds, 0.0);
  duration = static_cast<float>(std::max<double>(duration, end_));
}

void SequenceCore::InsertCallback(double at, TweenCallback callback) {
  calls_.push_back({std::max(at, 0.0), std::move(callback)});
  std::stable_sort(calls_.begin(), calls_.end(),
                   [](const Call& a, const Call& b) { return a.at < b.at; });
  // Only duration grows; end_ stays, so a callback placed late does not push back the next Append.
  duration = static_cast<float>(std::max<double>(duration, at));
}

bool SequenceCore::Contains(const TweenCore* tween) const {
  for (const Item& i : items_)
    if (i.tween.get() == tween) return true;
  return false;
}

void SequenceCore::TakeStartValues() {
  // The span may have grown since the tweens were added (delays set afterwards).
  double span = end_;
  for (const Item& i : items_) span = std::max(span, i.at + SpanOf(*i.tween));
  for (const Call& c : calls_) span = std::max(span, c.at);
  duration = static_cast<float>(span);
}

double SequenceCore::TimelineAt(int loop, double t) const {
  float local = static_cast<float>(t);
  // In a 4 s linear sequence, loop 1 at t 0.25 becomes 0.75, which is 3 s on the way back.
  if (loop_type == LoopType::Yoyo && loop % 2 == 1) local = 1 - local;
  return static_cast<double>(duration) * EaseValue(ease, local);
}

bool SequenceCore::Move(double from, double to, bool callbacks) {
  const bool forward = to >= from;
  auto visit = [&](Item& item) {
    TweenCore& t = *item.tween;
    if (t.killed || !t.Alive()) return;
    const double offset = item.at + t.delay;
    const double a = from - offset, b = to - offset;
    const double span = t.LoopsDuration();
    if (forward) {
      // A tween at 1 s lasting 0.5 s, with a step from 0.9 to 2, has a = -0.1 and b = 1: it counts
      // as inside, is clamped to 0.5 and completes. The next step starts with a >= span, so it
      // does not complete again. A zero-length tween is applied only when its start is crossed.
      const bool inside = b >= 0 && (span > 0 ? a < span : a < 0);
      if (!inside) return;
      t.Startup();
      if (!t.start_fired) {
        t.start_fired = true;
        t.on_start.Run();
      }
      t.position = std::clamp(b, 0.0, span);
      t.Goto(t.position);
      t.on_update.Run();
      if (b >= span) t.on_complete.Run();
    } else {
      // A tween that never started has no start value to go back to; the others are touched only
      // if the step runs back into or across their span.
      if (!t.started || !(a > 0 && b < span)) return;
      t.position = std::clamp(b, 0.0, span);
      t.Goto(t.position);
      t.on_update.Run();
    }
  };
  if (forward) {
    for (std::size_t i = 0; i < items_.size() && !killed; ++i) visit(items_[i]);
    if (callbacks)
      for (std::size_t i = 0; i < calls_.size() && !killed; ++i) {
        const Call c = calls_[i];
        if (from < c.at && c.at <= to) c.callback.Run();
      }
  } else {
    // Going backwards in reverse order lets the earliest tween of a shared value write last.
    for (std::size_t i = items_.size(); i-- > 0 && !killed;) visit(items_[i]);
  }
  time_ = to;
  return !killed;
}

void SequenceCore::Goto(double pos) {
  int loop = 0;
  double t = 1;
  LoopAt(pos, &loop, &t);
  // A jump from loop 0 into loop 2 plays both earlier loops to their ends, so none of their
  // callbacks are skipped.
  while (loop_ < loop) {
    // Finish the loop being played, then begin the next.
    if (!Move(time_, TimelineAt(loop_, 1.0), true)) return;
    ++loop_;
    if (loop_type != LoopType::Yoyo) {
      if (!Move(time_, 0, false)) return;
      time_ = -1;
    }
  }
  Move(time_, TimelineAt(loop, t), true);
}

void SequenceCore::Rewind() {
  if (time_ > 0) Move(time_, 0, false);
  time_ = -1;
  loop_ = 0;
}

}  // namespace engine::detail
