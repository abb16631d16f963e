#pragma once
// Handles to running tweens. A handle is a weak reference: once the tween is over (completed and
// killed, or its target destroyed) every call on it does nothing and IsActive() is false, so a
// component may keep one across frames.
//
//   Tween t = Tweens::LocalMoveY(panel, 0.f, 0.35f)
//                 .From(true)
//                 .SetEase(Ease::OutBack)
//                 .SetDelay(0.1f)
//                 .OnComplete(this, [this] { ShowRows(); });
//   ...
//   if (t.IsPlaying()) t.Kill();
//
// Callbacks with an owner run only while the owner lives; every callback dies with the tween's
// target. Settings (ease, delay, loops, relative, from) belong right after creation, before the
// tween starts.

#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_core.h"

namespace engine {

class Tween;
class Sequence;

namespace detail {

template <class Self>
class TweenControls {
 public:
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  explicit operator bool() const { return IsActive(); }

  Self& SetEase(Ease ease);
  Self& SetDelay(float seconds);
  // `count` -1 loops forever.
  Self& SetLoops(int count, LoopType type = LoopType::Restart);
  // Real time runs on while the game's time scale is 0 (pause screens, countdowns).
  Self& SetRealTime(bool real_time = true);
  // When off the tween stays after completing, for Restart or Rewind.
  Self& SetAutoKill(bool auto_kill);
  // The end value is added to the start value.
  Self& SetRelative(bool relative = true);
  // The given value is where it starts from (shown at once); it tweens back to the current one.
  Self& From(bool relative = false);
  // The tween also dies with `object`.
  Self& SetLink(const Object& object);

  Self& OnStart(std::function<void()> fn) { return OnStart(nullptr, std::move(fn)); }
  Self& OnStart(const Object* owner, std::function<void()> fn);
  Self& OnUpdate(std::function<void()> fn) { return OnUpdate(nullptr, std::move(fn)); }
  Self& OnUpdate(const Object* owner, std::function<void()> fn);
  Self& OnStepComplete(std::function<void()> fn) { return OnStepComplete(nullptr, std::move(fn)); }
  Self& OnStepComplete(const Object* owner, std::function<void()> fn);
  Self& OnComplete(std::function<void()> fn) { return OnComplete(nullptr, std::move(fn)); }
  Self& OnComplete(const Object* owner, std::function<void()> fn);
  Self& OnKill(std::function<void()> fn) { return OnKill(nullptr, std::move(fn)); }
  Self& OnKill(const Object* owner, std::function<void()> fn);

  // Ends the tween; with `complete` it first jumps to its end and runs its complete callback.
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void TogglePause();
  // From the beginning, delay included.
  void Restart();
  // Back to the beginning, paused.
  void Rewind();

  float Duration(bool include_loops = true) const;
  float Elapsed() const;
  int CompletedLoops() const;
  float Delay() const;

  std::shared_ptr<TweenCore> Core() const { return core_.lock(); }

 protected:
  TweenControls() = default;
  explicit TweenControls(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}
  // The core, unless the tween is over or driven by a sequence (logged once per call).
  TweenCore* Editable(const char* what) const;
  void BackToStart(const char* what, bool play);
  Self& self() { return static_cast<Self&>(*this); }
  std::weak_ptr<TweenCore> core_;
};

}  // namespace detail

class Tween : public detail::TweenControls<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
  Tween(const Sequence& sequence);  // NOLINT: a sequence is a tween
};

}  // namespace engine
