#pragma once
// What a caller of the advertising manager wants run when its ad is over (an interstitial's
// close, a rewarded ad's earned reward). Bound to an engine object it dies with it, so a screen
// unloaded while its ad was up is never called back.
//
//   AdsManager::Instance->ShowInterstitialAd(RewardsType::None, {this, [this] { LoadNext(); }},
//                                            "NextBtnOperation");

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/object.h"

class AdClosedCallback {
 public:
  AdClosedCallback() = default;
  AdClosedCallback(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&> &&
                                              !std::is_same_v<std::decay_t<F>, AdClosedCallback>>>
  AdClosedCallback(F&& fn) : fn_(std::forward<F>(fn)) {}
  template <class F>
  AdClosedCallback(const engine::Object* owner, F&& fn) : fn_(std::forward<F>(fn)) {
    if (owner) {
      watch_ = owner->Life();
      owned_ = true;
    }
  }

  // Set, and its owner (if any) still there.
  explicit operator bool() const { return fn_ && (!owned_ || !watch_.expired()); }
  void operator()() const {
    if (*this) fn_();
  }

 private:
  std::function<void()> fn_;
  engine::LifeWatch watch_;
  bool owned_ = false;
};
