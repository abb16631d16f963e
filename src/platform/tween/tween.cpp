/*
 * Carries out the calls made on tween handles by locking the weak reference and reading or
 * changing the TweenCore behind it. Settings are written straight into the core, also for tweens
 * inside a sequence, while control calls such as Kill, Pause and Restart go through Editable,
 * which turns away finished and nested tweens. Time is not advanced here: these methods set flags
 * and positions that the core's Advance reads on its next run. Queries on an empty or expired
 * handle give false or 0.
 */
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/tween/sequence.h"
#include "platform/tween/sequence_core.h"

namespace engine {

Tween::Tween(const Sequence& sequence) : TweenControls(sequence.Core()) {}

namespace detail {

// The lock is released on return, so the plain pointer holds only while the tween list still owns
// the core. Use it at once and do not store it.
template <class Self>
TweenCore* TweenControls<Self>::Editable(const char* what) const {
  std::shared_ptr<TweenCore> c = core_.lock();
  if (!c || c->killed) return nullptr;
  if (c->nested) {
    Log::Warningf("tween: {} on a tween inside a sequence does nothing; control the sequence",
                  what);
    return nullptr;
  }
  return c.get();
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  return c && !c->killed && c->Alive();
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  return c && !c->killed && c->Alive() && c->playing && !c->completed;
}

// Does not look at `killed`, so a tween that completed and was then auto-killed still reports true
// until its core is freed.
template <class Self>
bool TweenControls<Self>::IsComplete() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  return c && c->completed;
}

// Settings may be made on nested tweens too, before the sequence reaches them.
#define ENGINE_TWEEN_SETTING(body)                   \
  if (std::shared_ptr<TweenCore> c = core_.lock()) { \
    if (!c->killed) {                                \
      body;                                          \
    }                                                \
  }                                                  \
  return self();

// A dead or empty handle skips the body but still returns self(), so a chain of settings carries
// on without effect.
template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
  ENGINE_TWEEN_SETTING(c->ease = ease)
}
template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
  ENGINE_TWEEN_SETTING(c->delay = seconds > 0 ? seconds : 0.f)
}
template <class Self>
Self& TweenControls<Self>::SetLoops(int count, LoopType type) {
  // Any negative count becomes -1 and 0 becomes 1, so the core sees either -1 or at least one
  // loop: -5 gives -1, 0 gives 1, 3 stays 3.
  ENGINE_TWEEN_SETTING(c->loops = count < 0 ? -1 : (count == 0 ? 1 : count); c->loop_type = type)
}
template <class Self>
Self& TweenControls<Self>::SetRealTime(bool real_time) {
  ENGINE_TWEEN_SETTING(c->real_time = real_time)
}
template <class Self>
Self& TweenControls<Self>::SetAutoKill(bool auto_kill) {
  ENGINE_TWEEN_SETTING(c->auto_kill = auto_kill)
}
template <class Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
  ENGINE_TWEEN_SETTING(if (c->started)
                           Log::Warning("tween: SetRelative after the start does nothing");
                       else c->relative = relative)
}
template <class Self>
Self& TweenControls<Self>::From(bool relative) {
  ENGINE_TWEEN_SETTING(if (c->started) Log::Warning("tween: From after the start does nothing");
                       else c->MakeFrom(relative))
}
template <class Self>
Self& TweenControls<Self>::SetLink(const Object& object) {
  ENGINE_TWEEN_SETTING(c->Link(object))
}
template <class Self>
Self& TweenControls<Self>::OnStart(const Object* owner, std::function<void()> fn) {
  // Set overwrites the stored function, so each event holds one callback and a second OnStart
  // replaces the first.
  ENGINE_TWEEN_SETTING(c->on_start.Set(owner, std::move(fn)))
}
template <class Self>
Self& TweenControls<Self>::OnUpdate(const Object* owner, std::function<void()> fn) {
  ENGINE_TWEEN_SETTING(c->on_update.Set(owner, std::move(fn)))
}
template <class Self>
Self& TweenControls<Self>::OnStepComplete(const Object* owner, std::function<void()> fn) {
  ENGINE_TWEEN_SETTING(c->on_step_complete.Set(owner, std::move(fn)))
}
template <class Self>
Self& TweenControls<Self>::OnComplete(const Object* owner, std::function<void()> fn) {
  ENGINE_TWEEN_SETTING(c->on_complete.Set(owner, std::move(fn)))
}
template <class Self>
Self& TweenControls<Self>::OnKill(const Object* owner, std::function<void()> fn) {
  ENGINE_TWEEN_SETTING(c->on_kill.Set(owner, std::move(fn)))
}
#undef ENGINE_TWEEN_SETTING

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
  if (TweenCore* c = Editable("Kill")) {
    // Complete does nothing on a tween that loops forever, which is then killed without its
    // complete callback. With auto-kill on, Complete has already killed the tween and the next
    // line returns at once.
    if (complete) c->Complete();
    c->Kill();
  }
}

template <class Self>
void TweenControls<Self>::Complete() {
  if (TweenCore* c = Editable("Complete")) c->Complete();
}

template <class Self>
void TweenControls<Self>::Pause() {
  if (TweenCore* c = Editable("Pause")) c->playing = false;
}

template <class Self>
void TweenControls<Self>::Play() {
  if (TweenCore* c = Editable("Play")) c->playing = true;
}

template <class Self>
void TweenControls<Self>::TogglePause() {
  if (TweenCore* c = Editable("TogglePause")) c->playing = !c->playing;
}

// Back to the start (delay included), playing or paused.
template <class Self>
void TweenControls<Self>::BackToStart(const char* what, bool play) {
  TweenCore* c = Editable(what);
  if (!c || !c->Alive()) return;
  // A tween still in its delay has no start values to go back to, so only its counters are reset.
  if (c->started) c->Rewind();
  c->position = 0;
  c->delay_elapsed = 0;
  // Advance returns early while this is set, so a finished tween would not move again without
  // clearing it.
  c->completed = false;
  c->completed_loops = 0;
  c->playing = play;
}

template <class Self>
void TweenControls<Self>::Restart() {
  BackToStart("Restart", true);
}

template <class Self>
void TweenControls<Self>::Rewind() {
  BackToStart("Rewind", false);
}

template <class Self>
float TweenControls<Self>::Duration(bool include_loops) const {
  std::shared_ptr<TweenCore> c = core_.lock();
  if (!c) return 0;
  // With a duration of 2 and 3 loops this is 6 with loops and 2 without; endless loops give
  // infinity.
  return include_loops ? static_cast<float>(c->LoopsDuration()) : c->duration;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  // Counts time across all loops but not the delay.
  return c ? static_cast<float>(c->position) : 0.f;
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  return c ? c->completed_loops : 0;
}

template <class Self>
float TweenControls<Self>::Delay() const {
  std::shared_ptr<TweenCore> c = core_.lock();
  return c ? c->delay : 0.f;
}

// The member templates are defined in this source file, so both handle types are instantiated
// here, after the definitions. Another `Self` would need its own line or fail to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace detail
}  // namespace engine
