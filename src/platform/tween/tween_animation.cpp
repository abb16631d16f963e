/*
 * Builds a tween from the component's fields and keeps its handle for later control. Start creates
 * it unless an earlier Play or Restart already did, and those two also create it when there is
 * none. Create picks the Tweens call for the animation type, applies the shared settings and
 * stores the handle last, so a failed attempt leaves the handle as it was.
 */
#include "platform/tween/tween_animation.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

REGISTER_COMPONENT(TweenAnimation)

bool TweenAnimation::Create(bool play) {
  GameObject& g = gameObject();
  // Set when the object lacks the component to animate. It separates that case, logged below, from
  // an empty tween returned because the world has no Tweens system.
  const char* missing = nullptr;
  Tween t;
  switch (animationType) {
    case TweenAnimationType::Move:
      t = Tweens::Move(g, endValue, duration);
      break;
    case TweenAnimationType::LocalMove:
      t = Tweens::LocalMove(g, endValue, duration);
      break;
    case TweenAnimationType::AnchorPos:
      if (RectTransform* r = g.GetComponent<RectTransform>())
        t = Tweens::AnchorPos(*r, {endValue.x, endValue.y}, duration);
      else
        missing = "a RectTransform";
      break;
    case TweenAnimationType::Rotate:
      t = Tweens::Rotate(g, endValue, duration, RotateMode::Beyond360);
      break;
    case TweenAnimationType::LocalRotate:
      t = Tweens::LocalRotate(g, endValue, duration, RotateMode::Beyond360);
      break;
    case TweenAnimationType::Scale:
      t = Tweens::Scale(g, endValue, duration);
      break;
    case TweenAnimationType::Fade:
      if (Graphic* gr = g.GetComponent<Graphic>())
        t = Tweens::Fade(*gr, endValue.x, duration);
      else if (CanvasGroup* cg = g.GetComponent<CanvasGroup>())
        t = Tweens::Fade(*cg, endValue.x, duration);
      else
        missing = "an Image, a Text or a CanvasGroup";
      break;
    case TweenAnimationType::Color:
      if (Graphic* gr = g.GetComponent<Graphic>())
        t = Tweens::ColorTo(*gr, endColor, duration);
      else
        missing = "an Image or a Text";
      break;
    case TweenAnimationType::Fill:
      if (Image* im = g.GetComponent<Image>())
        t = Tweens::Fill(*im, endValue.x, duration);
      else
        missing = "an Image";
      break;
    case TweenAnimationType::ShakePosition:
      // For shakes `endValue` is the strength on each axis, not a target.
      t = Tweens::ShakePosition(g, duration, endValue, vibrato, randomness);
      break;
    case TweenAnimationType::ShakeRotation:
      t = Tweens::ShakeRotation(g, duration, endValue, vibrato, randomness);
      break;
    case TweenAnimationType::ShakeScale:
      t = Tweens::ShakeScale(g, duration, endValue, vibrato, randomness);
      break;
  }
  if (missing) {
    Log::Errorf("{}: TweenAnimation needs {} on its object", g.transform().Path(), missing);
    return false;
  }
  if (!t) return false;
  // Relies on the three shake types having the highest numbers; a type added after ShakeScale
  // would count as a shake too. Shakes keep the linear ease that Tweens gave them.
  const bool shake = animationType >= TweenAnimationType::ShakePosition;
  if (!shake) t.SetEase(ease);
  // Without auto-kill off, the tween would be killed on completing and Restart would find nothing
  // to replay.
  t.SetDelay(delay)
      .SetLoops(loops, loopType)
      .SetRealTime(realTime)
      .SetAutoKill(false)
      .SetLink(*this);
  // Both settings are refused once a tween has started, so they belong here, before its first
  // update.
  if (isRelative && !shake) t.SetRelative();
  if (isFrom && !shake) t.From(isRelative);
  t.OnComplete(this, [this] { onComplete.Invoke(); });
  // New tweens are set to play, but none advances in the frame it was made, so pausing here comes
  // before any movement.
  if (!play) t.Pause();
  tween_ = t;
  return true;
}

void TweenAnimation::Start() {
  if (!tween_) Create(autoPlay);
}

void TweenAnimation::OnDestroy() {
  // Kills without completing, so `onComplete` does not run.
  tween_.Kill();
}

void TweenAnimation::Play() {
  if (!tween_ && !Create(true)) return;
  // Resumes a paused tween. One that has completed stays at its end; Restart replays it.
  tween_.Play();
}

void TweenAnimation::Restart() {
  if (!tween_ && !Create(true)) return;
  tween_.Restart();
}

void TweenAnimation::Pause() {
  // Pause, Rewind and Complete never create the tween; on an empty handle they do nothing.
  tween_.Pause();
}

void TweenAnimation::Rewind() {
  tween_.Rewind();
}

void TweenAnimation::Complete() {
  tween_.Complete();
}

}  // namespace engine
