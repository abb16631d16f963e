#pragma once
// A tween of one value read and written through functions: a float, a vector or a colour
// (as a vec4). The start is read when the tween starts (after its delay), so it begins from where
// the value is then; relative tweens add their value to that start.

#include <functional>
#include <utility>

#include "platform/tween/tween_core.h"

namespace engine::detail {

template <class T>
class ValueTween : public TweenCore {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T value)
      : get_(std::move(get)), set_(std::move(set)), value_(value) {}

  void MakeFrom(bool relative_from) override {
    const T current = get_();
    start_ = relative_from ? current + value_ : value_;
    end_ = current;
    change_ = end_ - start_;
    started = true;
    set_(start_);
  }

 protected:
  void TakeStartValues() override {
    start_ = get_();
    end_ = relative ? start_ + value_ : value_;
    change_ = end_ - start_;
  }
  void Apply(float eased, int loop) override {
    set_(start_ + change_ * (static_cast<float>(loop) + eased));
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T value_;
  T start_{}, end_{}, change_{};
};

}  // namespace engine::detail
