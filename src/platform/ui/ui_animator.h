#pragma once
// Plays named animation clips on triggers and reports their ends. Each clip lasts `duration`
// seconds (game time, or real time when `realTime` is set); when it ends, its authored
// `endEvents` run (as a button's listeners do) and `onAnimationEvent` is raised with the clip's
// `endEvent` name (its own name when that is empty), then the animator goes back to its default
// state. A trigger set while the animator is disabled or inactive waits until it runs again.
//
//   anim->SetTrigger("Off");   // the closing clip; its end event calls OnAnimationEnd

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/ui_listener.h"

namespace engine {

struct UiAnimationClip {
  std::string name;
  std::string trigger;  // the trigger that starts it; empty: only Play(name) does
  float duration = 0;
  std::string endEvent;
  std::vector<UiListener> endEvents;
  RECORD_FIELDS(name, trigger, duration, endEvent, endEvents)
};

class UiAnimator : public Component {
 public:
  std::vector<UiAnimationClip> clips;
  std::string defaultState = "Idle";
  bool realTime = false;
  RECORD_FIELDS(clips, defaultState, realTime)

  Event<const std::string&> onAnimationEvent;

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  // Starts a clip by name at once (restarting it when it plays).
  bool Play(std::string_view clip);
  // Back to the default state; pending triggers are dropped.
  void Rebind();

  const std::string& CurrentState() const { return state_; }
  bool IsPlaying() const { return playing_ >= 0; }
  float StateTime() const { return elapsed_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Start(int clip);
  void ConsumeTriggers();
  std::string state_ = "Idle";
  int playing_ = -1;
  float elapsed_ = 0;
  std::vector<std::string> pending_;
  bool state_initialised_ = false;
};

}  // namespace engine
