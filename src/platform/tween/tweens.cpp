/*
 * Makes tweens for transforms, UI components, plain numbers and delayed calls, and drives them
 * once per frame. Each maker finds the Tweens system of the target's world, wraps a getter and a
 * setter in a core and passes it to Add, which puts it in the list and returns a weak handle.
 * BeginUpdate advances the listed tweens and then drops those that are over or were taken into a
 * sequence. The static calls for a target walk a copy of the same list. Killing only marks a
 * tween; removal waits for the end of an update.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <glm/vec4.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/rotate_tween.h"
#include "platform/tween/sequence_core.h"
#include "platform/tween/shake_tween.h"
#include "platform/tween/value_tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

using detail::TweenCore;
using detail::ValueTween;

// A null object fails both casts and falls through to the current world, which is how tweens
// without an owner find their system.
const World* WorldOf(const Object* o) {
  if (const auto* g = dynamic_cast<const GameObject*>(o)) return &g->world();
  if (const auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject().world();
  return World::Current();
}

Tweens* SystemFor(const Object* target) {
  Tweens* t = Tweens::Of(WorldOf(target));
  if (!t) {
    // Static, so the error is logged once per run and not for every tween asked for. Callers
    // answer the null with an empty handle, on which further calls do nothing.
    static bool warned = false;
    if (!warned) Log::Error("tweens: the world has no Tweens system; tweens do nothing");
    warned = true;
  }
  return t;
}

// Callers name T themselves, as in MakeValue<float>, because it cannot be deduced from a lambda
// passed as a std::function.
template <class T>
std::shared_ptr<TweenCore> MakeValue(std::function<T()> get, std::function<void(const T&)> set,
                                     T to) {
  return std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to);
}

// The captured Transform pointer is plain. It is used only after the core has found its target
// alive, so the tween must be added with the transform's own object as target.
template <int Axis>
std::shared_ptr<TweenCore> LocalAxis(Transform* t, float to) {
  return MakeValue<float>([t] { return t->LocalPosition()[Axis]; },
                          [t](const float& v) {
                            // Reads the whole vector again on every write and changes one
                            // component, so tweens on different axes of one object can run
                            // together without undoing each other.
                            glm::vec3 p = t->LocalPosition();
                            p[Axis] = v;
                            t->SetLocalPosition(p);
                          },
                          to);
}

// The same in world space: the axis is held to its world value at each step, even if a parent
// moves meanwhile.
template <int Axis>
std::shared_ptr<TweenCore> WorldAxis(Transform* t, float to) {
  return MakeValue<float>([t] { return t->Position()[Axis]; },
                          [t](const float& v) {
                            glm::vec3 p = t->Position();
                            p[Axis] = v;
                            t->SetPosition(p);
                          },
                          to);
}

// ColorTo tweens a colour as a vec4. This function and FromVec must keep the same channel order or
// colours would come back swapped.
glm::vec4 ToVec(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Color FromVec(const glm::vec4& v) {
  return {v.x, v.y, v.z, v.w};
}

}  // namespace

Tweens* Tweens::Of(const World* world) {
  return world ? world->GetSystem<Tweens>() : nullptr;
}

// The list made here owns the core, and the returned handle does not, so keeping a handle does not
// keep a tween alive.
Tween Tweens::Add(std::shared_ptr<TweenCore> tween, const Object* target, float duration) {
  // Negative durations become 0, and a tween of length 0 completes on its first update after the
  // delay.
  tween->duration = duration > 0 ? duration : 0.f;
  tween->target = target;
  // `target` is a plain pointer, and this watch is what lets Alive tell that the object is gone
  // before touching it. Without a target there is no watch, so only linked objects can end the
  // tween early.
  if (target) tween->lives.push_back(target->Life());
  // BeginUpdate skips a tween during the frame it was made in, which leaves the caller time to
  // chain its settings before the start values are taken.
  tween->created_frame = world_.clock().frameCount();
  tweens_.push_back(tween);
  return Tween(tween);
}

void Tweens::BeginUpdate() {
  const Clock& clock = world_.clock();
  const long long frame = clock.frameCount();
  const double game_dt = clock.deltaTime(), real_dt = clock.unscaledDeltaTime();
  // Tweens made by callbacks during this pass are appended and wait for the next frame.
  const std::size_t n = tweens_.size();
  // Goes by index because a callback may append a tween and make the vector reallocate, which
  // would break iterators. Nothing is erased during the pass, so the indexes stay good.
  for (std::size_t i = 0; i < n; ++i) {
    // The copy keeps this core alive and in place whatever its callbacks do to the list.
    std::shared_ptr<TweenCore> t = tweens_[i];
    if (t->nested || t->killed || t->created_frame == frame) continue;
    // The result can be ignored, as the erase below reads the same `killed` flag. With a game time
    // step of 0 Advance still runs, so a started tween keeps firing its update callback while its
    // position stands still.
    t->Advance(t->real_time ? real_dt : game_dt);
  }
  // Nested tweens leave the list as well, since their sequence drives them from then on.
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->nested || !t->Alive(); });
}

// Tweens that ended since the last update are still listed, so they are filtered out here. Paused
// tweens count, and so do completed ones kept with auto-kill off.
int Tweens::Count() const {
  int n = 0;
  for (const auto& t : tweens_) n += !t->killed && !t->nested && t->Alive();
  return n;
}

void Tweens::KillAll(bool complete) {
  // Works on a copy because complete and kill callbacks may add tweens; those new ones are left
  // running.
  const auto all = tweens_;
  for (const auto& t : all) {
    // Checked for each tween in turn, since the callback of an earlier one may have killed it.
    if (t->nested || t->killed) continue;
    if (complete) t->Complete();
    // Still needed after Complete, which skips endless tweens and leaves those with auto-kill off
    // alive.
    t->Kill();
  }
}

// Matches the exact object a tween was added for. Fade, ColorTo, Fill, TypeText and the scroll
// tweens belong to the component, while transform, AnchorPos and SizeDelta tweens belong to the
// GameObject. Killing by GameObject therefore stops a Move but not a Fade on its Graphic. Returns
// how many tweens `f` was called on.
template <class F>
int Tweens::ForTarget(const Object& target, F&& f) {
  Tweens* sys = Of(WorldOf(&target));
  if (!sys || !target.IsAlive()) return 0;
  int n = 0;
  const auto all = sys->tweens_;  // a complete callback may start new tweens
  for (const auto& t : all)
    if (!t->nested && !t->killed && t->target == &target) {
      f(*t);
      ++n;
    }
  return n;
}

int Tweens::Kill(const Object& target, bool complete) {
  return ForTarget(target, [complete](TweenCore& t) {
    if (complete) t.Complete();
    t.Kill();
  });
}

int Tweens::Complete(const Object& target) {
  // Tweens that loop forever are counted in the result but carry on, as Complete does not act on
  // them.
  return ForTarget(target, [](TweenCore& t) { t.Complete(); });
}

int Tweens::Pause(const Object& target) {
  // Only the flag changes, so delay and position are kept and Play carries on from there.
  return ForTarget(target, [](TweenCore& t) { t.playing = false; });
}

int Tweens::Play(const Object& target) {
  return ForTarget(target, [](TweenCore& t) { t.playing = true; });
}

bool Tweens::IsTweening(const Object& target) {
  // True as well for paused tweens and for completed ones that are kept for a replay, since
  // neither state is looked at.
  return ForTarget(target, [](TweenCore&) {}) > 0;
}

// --- Transforms -----------------------------------------------------------------------------

Tween Tweens::Move(GameObject& target, glm::vec3 to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  // The getter is not called here but when the tween starts, so after a delay the move begins from
  // wherever the object is by then. The default ease is set first, and a SetEase chained by the
  // caller replaces it.
  return sys
      ->Add(MakeValue<glm::vec3>([t] { return t->Position(); },
                                 [t](const glm::vec3& v) { t->SetPosition(v); }, to),
            &target, duration)
      .SetEase(sys->defaultEase);
}

// The template number is the vector index: 0 for x, 1 for y, 2 for z. MoveX and MoveY can overlap
// on one object, but a Move running alongside writes all three axes and competes with them.
Tween Tweens::MoveX(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(WorldAxis<0>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}
Tween Tweens::MoveY(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(WorldAxis<1>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}
Tween Tweens::MoveZ(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(WorldAxis<2>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}

// Works on the position relative to the parent, so the object goes on following its parent during
// the tween.
Tween Tweens::LocalMove(GameObject& target, glm::vec3 to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  return sys
      ->Add(MakeValue<glm::vec3>([t] { return t->LocalPosition(); },
                                 [t](const glm::vec3& v) { t->SetLocalPosition(v); }, to),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::LocalMoveX(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(LocalAxis<0>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}
Tween Tweens::LocalMoveY(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(LocalAxis<1>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}
Tween Tweens::LocalMoveZ(GameObject& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  return sys ? sys->Add(LocalAxis<2>(&target.transform(), to), &target, duration)
                   .SetEase(sys->defaultEase)
             : Tween();
}

// The mode is reduced to a flag that is true for Beyond360 alone; every other mode reaches
// RotateTween as false.
Tween Tweens::Rotate(GameObject& target, glm::vec3 euler, float duration, RotateMode mode) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  return sys
      ->Add(std::make_shared<detail::RotateTween>([t] { return t->Rotation(); },
                                                  [t](const glm::quat& q) { t->SetRotation(q); },
                                                  euler, mode == RotateMode::Beyond360),
            &target, duration)
      .SetEase(sys->defaultEase);
}

// Differs from Rotate only in reading and writing the rotation relative to the parent.
Tween Tweens::LocalRotate(GameObject& target, glm::vec3 euler, float duration, RotateMode mode) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  return sys
      ->Add(
          std::make_shared<detail::RotateTween>([t] { return t->LocalRotation(); },
                                                [t](const glm::quat& q) { t->SetLocalRotation(q); },
                                                euler, mode == RotateMode::Beyond360),
          &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Scale(GameObject& target, glm::vec3 to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  return sys
      ->Add(MakeValue<glm::vec3>([t] { return t->LocalScale(); },
                                 [t](const glm::vec3& v) { t->SetLocalScale(v); }, to),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Scale(GameObject& target, float to, float duration) {
  // One number scales all axes alike: 1.5 becomes (1.5, 1.5, 1.5).
  return Scale(target, glm::vec3(to), duration);
}

Tween Tweens::ShakePosition(GameObject& target, float duration, glm::vec3 strength, int vibrato,
                            float randomness, bool snapping, bool fade_out) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  // Shakes the local position, so the object still follows a moving parent. The ease is linear,
  // not the system default, so that progress through the shake keeps pace with time.
  return sys
      ->Add(
          std::make_shared<detail::ShakeTween>([t] { return t->LocalPosition(); },
                                               [t](const glm::vec3& v) { t->SetLocalPosition(v); },
                                               strength, vibrato, randomness, snapping, fade_out),
          &target, duration)
      .SetEase(Ease::Linear);
}

Tween Tweens::ShakePosition(GameObject& target, float duration, float strength, int vibrato,
                            float randomness, bool snapping, bool fade_out) {
  // The same strength is used on all three axes.
  return ShakePosition(target, duration, glm::vec3(strength), vibrato, randomness, snapping,
                       fade_out);
}

Tween Tweens::ShakeRotation(GameObject& target, float duration, glm::vec3 strength, int vibrato,
                            float randomness, bool fade_out) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  // Offsets are Euler degrees on top of the rotation the shake started from.
  auto base = std::make_shared<glm::quat>(1, 0, 0, 0);
  // The two lambdas are separate objects, so the base rotation sits behind a shared pointer: what
  // the getter stores when the shake starts is what the setter reads on each step. The getter has
  // to run first, which holds because Startup comes before Goto.
  return sys
      ->Add(std::make_shared<detail::ShakeTween>(
                [t, base] {
                  *base = t->LocalRotation();
                  // The shake starts from a zero offset, since the real rotation is kept in
                  // `base`.
                  return glm::vec3(0.f);
                },
                [t, base](const glm::vec3& v) {
                  // Builds each rotation from the stored base and not from the current one, so
                  // offsets do not pile up from frame to frame, and a zero offset gives the base
                  // back.
                  t->SetLocalRotation(*base * Transform::QuatFromEuler(v));
                },
                strength, vibrato, randomness, false, fade_out),
            &target, duration)
      .SetEase(Ease::Linear);
}

Tween Tweens::ShakeRotation(GameObject& target, float duration, float strength, int vibrato,
                            float randomness, bool fade_out) {
  return ShakeRotation(target, duration, glm::vec3(strength), vibrato, randomness, fade_out);
}

Tween Tweens::ShakeScale(GameObject& target, float duration, glm::vec3 strength, int vibrato,
                         float randomness, bool fade_out) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Transform* t = &target.transform();
  // Shakes around the scale read at the start. Snapping is offered only for positions, so false is
  // passed here.
  return sys
      ->Add(std::make_shared<detail::ShakeTween>([t] { return t->LocalScale(); },
                                                 [t](const glm::vec3& v) { t->SetLocalScale(v); },
                                                 strength, vibrato, randomness, false, fade_out),
            &target, duration)
      .SetEase(Ease::Linear);
}

// --- UI -------------------------------------------------------------------------------------

Tween Tweens::AnchorPos(RectTransform& target, glm::vec2 to, float duration) {
  GameObject& object = target.gameObject();
  Tweens* sys = SystemFor(&object);
  if (!sys) return {};
  RectTransform* r = &target;
  // Added for the GameObject, so calls by object reach it together with its other transform
  // tweens. The lambdas hold the RectTransform, however, so it is linked too and the tween also
  // ends if only that component goes.
  return sys
      ->Add(MakeValue<glm::vec2>([r] { return r->AnchoredPosition(); },
                                 [r](const glm::vec2& v) { r->SetAnchoredPosition(v); }, to),
            &object, duration)
      .SetLink(target)
      .SetEase(sys->defaultEase);
}

Tween Tweens::AnchorPosX(RectTransform& target, float to, float duration) {
  GameObject& object = target.gameObject();
  Tweens* sys = SystemFor(&object);
  if (!sys) return {};
  RectTransform* r = &target;
  return sys
      ->Add(MakeValue<float>([r] { return r->AnchoredPosition().x; },
                             [r](const float& v) {
                               // Takes y as it is now, so an AnchorPosY tween may run at the same
                               // time.
                               r->SetAnchoredPosition({v, r->AnchoredPosition().y});
                             },
                             to),
            &object, duration)
      .SetLink(target)
      .SetEase(sys->defaultEase);
}

Tween Tweens::AnchorPosY(RectTransform& target, float to, float duration) {
  GameObject& object = target.gameObject();
  Tweens* sys = SystemFor(&object);
  if (!sys) return {};
  RectTransform* r = &target;
  return sys
      ->Add(MakeValue<float>([r] { return r->AnchoredPosition().y; },
                             [r](const float& v) {
                               r->SetAnchoredPosition({r->AnchoredPosition().x, v});
                             },
                             to),
            &object, duration)
      .SetLink(target)
      .SetEase(sys->defaultEase);
}

Tween Tweens::SizeDelta(RectTransform& target, glm::vec2 to, float duration) {
  GameObject& object = target.gameObject();
  Tweens* sys = SystemFor(&object);
  if (!sys) return {};
  RectTransform* r = &target;
  return sys
      ->Add(MakeValue<glm::vec2>([r] { return r->sizeDelta; },
                                 [r](const glm::vec2& v) {
                                   r->sizeDelta = v;
                                   // `sizeDelta` is written as a bare field, so Sync has to follow
                                   // each write.
                                   r->Sync();
                                 },
                                 to),
            &object, duration)
      .SetLink(target)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Fade(Graphic& target, float alpha, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Graphic* g = &target;
  // Writes alpha alone and leaves the other channels. A ColorTo on the same graphic writes alpha
  // too, so when both run, the one later in the list wins each frame.
  return sys
      ->Add(MakeValue<float>([g] { return g->color.a; }, [g](const float& v) { g->color.a = v; },
                             alpha),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Fade(CanvasGroup& target, float alpha, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  CanvasGroup* g = &target;
  return sys
      ->Add(
          MakeValue<float>([g] { return g->alpha; }, [g](const float& v) { g->alpha = v; }, alpha),
          &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::ColorTo(Graphic& target, Color to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Graphic* g = &target;
  // All four channels move together, so the alpha of `to` counts as well: to change only the hue,
  // pass the graphic's current alpha.
  return sys
      ->Add(MakeValue<glm::vec4>([g] { return ToVec(g->color); },
                                 [g](const glm::vec4& v) { g->color = FromVec(v); }, ToVec(to)),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Fill(Image& target, float amount, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Image* i = &target;
  return sys
      ->Add(MakeValue<float>([i] { return i->FillAmount(); },
                             [i](const float& v) { i->SetFillAmount(v); }, amount),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::TypeText(Text& target, std::string to, float duration, bool rich_text,
                       ScrambleMode scramble, std::string scramble_chars) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  Text* t = &target;
  // The ease sets the typing pace. For characters at even intervals whatever the default is, chain
  // SetEase(Ease::Linear).
  return sys
      ->Add(std::make_shared<detail::TextTween>(
                [t] { return t->text; }, [t](const std::string& s) { t->text = s; }, std::move(to),
                rich_text, scramble, std::move(scramble_chars)),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::ScrollHorizontal(ScrollRect& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  ScrollRect* s = &target;
  return sys
      ->Add(MakeValue<float>([s] { return s->HorizontalNormalizedPosition(); },
                             [s](const float& v) { s->SetHorizontalNormalizedPosition(v); }, to),
            &target, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::ScrollVertical(ScrollRect& target, float to, float duration) {
  Tweens* sys = SystemFor(&target);
  if (!sys) return {};
  ScrollRect* s = &target;
  return sys
      ->Add(MakeValue<float>([s] { return s->VerticalNormalizedPosition(); },
                             [s](const float& v) { s->SetVerticalNormalizedPosition(v); }, to),
            &target, duration)
      .SetEase(sys->defaultEase);
}

// --- Numbers, calls and sequences -------------------------------------------------------------

Tween Tweens::To(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                 float to, float duration) {
  Tweens* sys = SystemFor(owner);
  // Calling an empty std::function throws, so a missing getter or setter gives an empty handle
  // here and not a failure in a later update. `owner` may be null; whatever the functions capture
  // must then outlive the tween.
  if (!sys || !get || !set) return {};
  return sys
      ->Add(MakeValue<float>(
                std::move(get), [set](const float& v) { set(v); }, to),
            owner, duration)
      .SetEase(sys->defaultEase);
}

Tween Tweens::Float(const Object* owner, float from, float to, float duration,
                    std::function<void(float)> on_value) {
  // Getter and setter share this number, which lives as long as the tween's functions. The getter
  // yields `from` at the start, and the setter keeps it in step. From 0 to 100 with a linear ease,
  // `on_value` gets 50 at half time; its first call comes with the first step, not on creation.
  auto value = std::make_shared<float>(from);
  return To(
      owner, [value] { return *value; },
      [value, on_value](float v) {
        *value = v;
        if (on_value) on_value(v);
      },
      to, duration);
}

Tween Tweens::DelayedCall(const Object* owner, float delay, std::function<void()> fn,
                          bool real_time) {
  Tweens* sys = SystemFor(owner);
  if (!sys) return {};
  // The tweened value goes from 0 to 0 and nobody reads it; the waiting is done by the delay. Once
  // that has passed, the zero length makes the same update complete the tween and run `fn`. A
  // delay of 0.5 with steps of 0.2 fires on the third step. With no delay `fn` still waits for a
  // later frame. Killing the handle first cancels the call, while Kill(true) runs it at once.
  auto none = std::make_shared<float>(0.f);
  return sys
      ->Add(MakeValue<float>([none] { return *none; }, [none](const float& v) { *none = v; }, 0.f),
            owner, 0.f)
      .SetDelay(delay)
      .SetRealTime(real_time)
      .OnComplete(owner, std::move(fn));
}

Sequence Tweens::NewSequence(const Object* owner) {
  Tweens* sys = SystemFor(owner);
  if (!sys) return {};
  // The list owns the core as it does for other tweens, and the Sequence is one more handle to it.
  // It starts with a length of 0 and, unlike the value tweens, is not given the default ease.
  return Sequence(sys->Add(std::make_shared<detail::SequenceCore>(), owner, 0.f).Core());
}

}  // namespace engine
