/*
 * Forwards each building call to the shared sequence core behind the handle. Timeline comes first
 * in each call and decides whether the core may still be changed, and every builder returns the
 * handle, so a chain carries on even when a step was turned down.
 */
#include "platform/tween/sequence.h"

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"

namespace engine {

// An expired handle, a core of another kind and a killed sequence give null silently; only a
// started one is logged, because its timeline is already playing.
detail::SequenceCore* Sequence::Timeline(const char* what) const {
  std::shared_ptr<detail::TweenCore> c = core_.lock();
  auto* s = dynamic_cast<detail::SequenceCore*>(c.get());
  if (!s || s->killed) return nullptr;
  if (s->started) {
    Log::Warningf("tween: {} on a sequence that has started does nothing", what);
    return nullptr;
  }
  return s;
}

namespace {
// Logged when the core turns a tween down; the timeline then stays as it was.
void Refused(const char* what) {
  Log::Warningf("tween: {} refused: the tween is over, has started, or is already in a sequence",
                what);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  if (detail::SequenceCore* s = Timeline("Append"))
    if (!s->Append(tween.Core())) Refused("Append");
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (detail::SequenceCore* s = Timeline("Join"))
    if (!s->Join(tween.Core())) Refused("Join");
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (detail::SequenceCore* s = Timeline("Insert"))
    if (!s->Insert(at, tween.Core())) Refused("Insert");
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (detail::SequenceCore* s = Timeline("AppendInterval")) s->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(const Object* owner, std::function<void()> fn) {
  if (detail::SequenceCore* s = Timeline("AppendCallback")) {
    // The callback is bound to its owner first, then moved into the timeline.
    detail::TweenCallback cb;
    cb.Set(owner, std::move(fn));
    s->AppendCallback(std::move(cb));
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float at, const Object* owner, std::function<void()> fn) {
  if (detail::SequenceCore* s = Timeline("InsertCallback")) {
    detail::TweenCallback cb;
    cb.Set(owner, std::move(fn));
    s->InsertCallback(at, std::move(cb));
  }
  return *this;
}

}  // namespace engine
