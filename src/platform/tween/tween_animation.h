#pragma once
// A tween authored in the scene on the object it animates (a pulsing nitro button, a bar that
// fills when shown). It is made when the component starts and played then when `autoPlay` is
// set; Play, Restart, Pause, Rewind and Complete control it later. It stays alive for replays
// and dies with the component.
//
// `endValue` holds the target: x/y/z for moves, rotations (Euler degrees), scales and shake
// strengths; x alone for fades and fills; `endColor` for colours.

#include <glm/vec3.hpp>
#include <string>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Stored as these numbers in scene files.
enum class TweenAnimationType : int {
  Move = 0,
  LocalMove = 1,
  AnchorPos = 2,
  Rotate = 3,
  LocalRotate = 4,
  Scale = 5,
  Fade = 6,  // the object's graphic, else its canvas group
  Color = 7,
  Fill = 8,
  ShakePosition = 9,
  ShakeRotation = 10,
  ShakeScale = 11,
};

class TweenAnimation : public Component {
 public:
  TweenAnimationType animationType = TweenAnimationType::Scale;
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool isRelative = false;
  bool isFrom = false;
  bool autoPlay = true;
  bool realTime = false;
  glm::vec3 endValue{1.f};
  Color endColor;
  int vibrato = 10;
  float randomness = 90;
  std::string id;
  UiEvent<> onComplete{this, "onComplete"};
  RECORD_FIELDS(animationType, duration, delay, ease, loops, loopType, isRelative, isFrom, autoPlay,
                realTime, endValue, endColor, vibrato, randomness, id, onComplete)

  void Start() override;
  void OnDestroy() override;

  void Play();
  void Restart();
  void Pause();
  void Rewind();
  void Complete();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  const Tween& tween() const { return tween_; }

 private:
  // Makes the tween (paused unless `play`); false when the object lacks what it animates.
  bool Create(bool play);
  Tween tween_;
};

}  // namespace engine
