/*
 * Runs at most one clip at a time, as a timer over an index into clips. SetTrigger() queues names
 * and ConsumeTriggers() turns them into Start() calls, at once when active or else from
 * OnEnable(). Update() advances the timer, returns to the default state and then reports the end.
 */
#include "platform/ui/ui_animator.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

REGISTER_COMPONENT(UiAnimator)

void UiAnimator::SetTrigger(std::string_view trigger) {
  const bool known = std::any_of(clips.begin(), clips.end(),
                                 [&](const UiAnimationClip& c) { return c.trigger == trigger; });
  if (!known) {
    Log::Warningf("{}: UiAnimator has no clip for the trigger '{}'",
                  gameObject().transform().Path(), trigger);
    return;
  }
  // A trigger already waiting is not queued twice.
  if (std::find(pending_.begin(), pending_.end(), trigger) == pending_.end())
    pending_.emplace_back(trigger);
  if (IsActiveAndEnabled()) ConsumeTriggers();
}

void UiAnimator::ResetTrigger(std::string_view trigger) {
  std::erase_if(pending_, [&](const std::string& t) { return t == trigger; });
}

bool UiAnimator::Play(std::string_view clip) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clip) {
      Start(static_cast<int>(i));
      return true;
    }
  Log::Warningf("{}: UiAnimator has no clip '{}'", gameObject().transform().Path(), clip);
  return false;
}

void UiAnimator::Rebind() {
  pending_.clear();
  playing_ = -1;
  elapsed_ = 0;
  state_ = defaultState;
}

void UiAnimator::OnEnable() {
  // Only the first enabling sets the default state; later ones keep the clip and time reached
  // before disabling.
  if (!state_initialised_) {
    state_ = defaultState;
    state_initialised_ = true;
  }
  ConsumeTriggers();
}

void UiAnimator::ConsumeTriggers() {
  // Each trigger starts the first clip that matches it. With several waiting, each start replaces
  // the one before, so the last wins and the replaced clips report no end.
  while (!pending_.empty()) {
    const std::string trigger = pending_.front();
    pending_.erase(pending_.begin());
    for (std::size_t i = 0; i < clips.size(); ++i)
      if (clips[i].trigger == trigger) {
        Start(static_cast<int>(i));
        break;
      }
  }
}

void UiAnimator::Start(int clip) {
  playing_ = clip;
  elapsed_ = 0;
  state_ = clips[static_cast<std::size_t>(clip)].name;
}

void UiAnimator::Update() {
  if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) return;
  elapsed_ += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // Copied because the listeners below may change clips.
  const UiAnimationClip clip = clips[static_cast<std::size_t>(playing_)];
  // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
  if (elapsed_ + 1e-6f < clip.duration) return;
  // Reset before the events run, so a clip started by a listener is not wiped out afterwards.
  playing_ = -1;
  elapsed_ = 0;
  state_ = defaultState;
  const std::string where = gameObject().transform().Path() + " UiAnimator." + clip.name;
  for (const UiListener& l : clip.endEvents) l.Invoke(nullptr, where);
  onAnimationEvent.Invoke(clip.endEvent.empty() ? clip.name : clip.endEvent);
}

}  // namespace engine
