#pragma once
// A handle to a sequence: tweens and callbacks on one timeline, played as one tween (with its
// own delay, loops, callbacks and kill).
//
//   Sequence s = Tweens::NewSequence(this);
//   s.Append(Tweens::Scale(trophy, 1.f, 0.5f).SetEase(Ease::OutElastic))
//    .Join(Tweens::Fill(victory, 1.f, 0.35f))
//    .AppendInterval(0.6f)
//    .AppendCallback(this, [this] { StartRows(); });
//
// A tween put into a sequence is driven by it: its own Kill, Pause or Restart do nothing.

#include <functional>

#include "platform/tween/tween.h"

namespace engine {

namespace detail {
class SequenceCore;
}

class Sequence : public detail::TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}

  // After everything so far.
  Sequence& Append(const Tween& tween);
  // At the same time as the tween added last.
  Sequence& Join(const Tween& tween);
  // At `at` seconds from the sequence's start.
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn) {
    return AppendCallback(nullptr, std::move(fn));
  }
  Sequence& AppendCallback(const Object* owner, std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn) {
    return InsertCallback(at, nullptr, std::move(fn));
  }
  Sequence& InsertCallback(float at, const Object* owner, std::function<void()> fn);

 private:
  detail::SequenceCore* Timeline(const char* what) const;
};

}  // namespace engine
