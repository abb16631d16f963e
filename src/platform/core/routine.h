#pragma once
// Routines: C++20 coroutines resumed by the world once per frame, after Update.
//
//   engine::Routine Countdown() {
//     co_await engine::WaitSeconds(1.f);      // game time: stands still at time scale 0
//     co_await engine::WaitRealSeconds(0.5f);  // unscaled time
//     co_await engine::NextFrame();
//     co_await engine::WaitUntil([this] { return ready_; });
//     co_await OtherRoutine();                 // runs the child to its end
//   }
//
// A routine is started by `Component::StartCoroutine`, runs at once to its first wait, and is
// destroyed when it ends or when its owner's object is deactivated or destroyed.
//
// Keep what a co_await expression makes trivially destructible: g++ 12 can destroy such
// temporaries twice when the routine suspends (a lambda capturing a std::string, a weak pointer
// or a tween handle; a child routine taking a std::string by value). Capture `this` or a
// reference to a named local, and hand a child routine its data through members.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Child, FixedStep };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // for GameSeconds / RealSeconds
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
    std::coroutine_handle<promise_type> child;   // the routine this one awaits
    std::exception_ptr error;
    long long suspended_frame = -1;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        // Hand control back to the awaiting routine, which goes on in the same frame.
        if (auto p = h.promise().parent) return p;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    parent.promise().wait = {WaitKind::Child, 0, {}};
    parent.promise().child = handle_;
    handle_.promise().parent = parent;
    return handle_;  // start the child now
  }
  void await_resume() {
    Handle h = handle_;
    if (h && h.promise().parent) h.promise().parent.promise().child = {};
    if (h && h.promise().error) std::rethrow_exception(h.promise().error);
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Reads the clocks of the current world (routine.cpp), so awaitables need not include world.h.
double GameTimeNow();
double RealTimeNow();
long long FrameNow();
long long FixedStepNow();

struct SetWait {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    if (state.kind == WaitKind::FixedStep) state.until = static_cast<double>(FixedStepNow());
    h.promise().wait = std::move(state);
    h.promise().suspended_frame = FrameNow();
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::SetWait WaitSeconds(float seconds) {
  return {{WaitKind::GameSeconds, detail::GameTimeNow() + seconds, {}}};
}
inline detail::SetWait WaitRealSeconds(float seconds) {
  return {{WaitKind::RealSeconds, detail::RealTimeNow() + seconds, {}}};
}
inline detail::SetWait NextFrame() {
  return {{WaitKind::NextFrame, 0, {}}};
}
inline detail::SetWait WaitUntil(std::function<bool()> predicate) {
  return {{WaitKind::Until, 0, std::move(predicate)}};
}
inline detail::SetWait WaitWhile(std::function<bool()> predicate) {
  return {{WaitKind::Until, 0, [p = std::move(predicate)] { return !p(); }}};
}
// Resumes after the next fixed step.
inline detail::SetWait NextFixedStep() {
  return {{WaitKind::FixedStep, 0, {}}};
}

}  // namespace engine
