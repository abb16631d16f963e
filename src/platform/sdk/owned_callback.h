#pragma once
// A one-shot SDK completion that dies with its owner: once the engine object that asked is
// destroyed, calling it does nothing. Without an owner it is always called.

#include <functional>
#include <utility>

#include "platform/core/object.h"

namespace engine {

template <class... Args>
class OwnedCallback {
 public:
  OwnedCallback() = default;
  template <class F>
  OwnedCallback(const Object* owner, F&& fn) : fn_(std::forward<F>(fn)), owned_(owner != nullptr) {
    if (owner) watch_ = owner->Life();
  }

  bool Alive() const { return fn_ && (!owned_ || !watch_.expired()); }
  void operator()(Args... args) const {
    if (Alive()) fn_(args...);
  }

 private:
  std::function<void(Args...)> fn_;
  bool owned_ = false;
  LifeWatch watch_;
};

}  // namespace engine
