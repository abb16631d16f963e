#pragma once
// The tween engine: creates tweens and drives them once per frame, before the components'
// Update, on game time (standing still at time scale 0) or on real time. A tween created during a
// frame first moves on the next, so a 1 s tween ends in the same frame as a 1 s wait started with
// it. A tween dies with its target (and with any linked object): it stops where it is and none of
// its callbacks run again.
//
//   Tweens::Scale(button, 1.f, 0.1f).SetEase(Ease::InOutElastic);
//   Tweens::Fill(titleImage, 1.f, 0.2f).SetDelay(0.1f);
//   Tweens::Kill(carBody);           // every tween on that object, where it stands
//   Tweens::Kill(carBody, true);     // ... jumped to its end, complete callbacks run
//
// Transform tweens take the object as their target; fades, fills and scrolls take the component.
// Without a Tweens system in the world the factories log an error and return empty handles.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/system.h"
#include "platform/tween/sequence.h"
#include "platform/tween/text_tween.h"
#include "platform/tween/tween.h"

namespace engine {

class World;
class GameObject;
class Transform;
class RectTransform;
class Graphic;
class Image;
class Text;
class CanvasGroup;
class ScrollRect;

// Fast: the short way to the target orientation. Beyond360: through the angles as given
// (a full turn of 360 turns once); relative rotations always go this way.
enum class RotateMode : int { Fast = 0, Beyond360 = 1 };

class Tweens : public System {
 public:
  static constexpr int kOrder = -100;  // after input and UI events, before Update

  explicit Tweens(World& world) : world_(world) {}
  int Order() const override { return kOrder; }
  void BeginUpdate() override;

  Ease defaultEase = Ease::OutQuad;

  // Transforms (target: the object).
  static Tween Move(GameObject& target, glm::vec3 to, float duration);
  static Tween MoveX(GameObject& target, float to, float duration);
  static Tween MoveY(GameObject& target, float to, float duration);
  static Tween MoveZ(GameObject& target, float to, float duration);
  static Tween LocalMove(GameObject& target, glm::vec3 to, float duration);
  static Tween LocalMoveX(GameObject& target, float to, float duration);
  static Tween LocalMoveY(GameObject& target, float to, float duration);
  static Tween LocalMoveZ(GameObject& target, float to, float duration);
  static Tween Rotate(GameObject& target, glm::vec3 euler, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(GameObject& target, glm::vec3 euler, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween Scale(GameObject& target, glm::vec3 to, float duration);
  static Tween Scale(GameObject& target, float to, float duration);
  static Tween ShakePosition(GameObject& target, float duration, glm::vec3 strength,
                             int vibrato = 10, float randomness = 90, bool snapping = false,
                             bool fade_out = true);
  static Tween ShakePosition(GameObject& target, float duration, float strength, int vibrato = 10,
                             float randomness = 90, bool snapping = false, bool fade_out = true);
  static Tween ShakeRotation(GameObject& target, float duration, glm::vec3 strength,
                             int vibrato = 10, float randomness = 90, bool fade_out = true);
  static Tween ShakeRotation(GameObject& target, float duration, float strength, int vibrato = 10,
                             float randomness = 90, bool fade_out = true);
  static Tween ShakeScale(GameObject& target, float duration, glm::vec3 strength, int vibrato = 10,
                          float randomness = 90, bool fade_out = true);

  // UI (target: the object for anchored moves, else the component).
  static Tween AnchorPos(RectTransform& target, glm::vec2 to, float duration);
  static Tween AnchorPosX(RectTransform& target, float to, float duration);
  static Tween AnchorPosY(RectTransform& target, float to, float duration);
  static Tween SizeDelta(RectTransform& target, glm::vec2 to, float duration);
  static Tween Fade(Graphic& target, float alpha, float duration);
  static Tween Fade(CanvasGroup& target, float alpha, float duration);
  static Tween ColorTo(Graphic& target, Color to, float duration);
  static Tween Fill(Image& target, float amount, float duration);
  // Types `to` into the text over `duration` (see text_tween.h).
  static Tween TypeText(Text& target, std::string to, float duration, bool rich_text = true,
                        ScrambleMode scramble = ScrambleMode::None,
                        std::string scramble_chars = {});
  static Tween ScrollHorizontal(ScrollRect& target, float to, float duration);
  static Tween ScrollVertical(ScrollRect& target, float to, float duration);

  // A number through a getter and setter, owned by `owner` (null: owned by nobody).
  static Tween To(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration);
  // From one number to another, handed to `on_value` each frame.
  static Tween Float(const Object* owner, float from, float to, float duration,
                     std::function<void(float)> on_value);
  // Calls `fn` after `delay` seconds (game or real time).
  static Tween DelayedCall(const Object* owner, float delay, std::function<void()> fn,
                           bool real_time = false);
  static Sequence NewSequence(const Object* owner = nullptr);

  // By target: every tween whose target is `target` (not tweens nested in sequences).
  static int Kill(const Object& target, bool complete = false);
  static int Complete(const Object& target);
  static int Pause(const Object& target);
  static int Play(const Object& target);
  static bool IsTweening(const Object& target);

  // This world's live tweens (sequences count once).
  int Count() const;
  void KillAll(bool complete = false);

  // The Tweens system of the world the target lives in (or the current world), or null.
  static Tweens* Of(const World* world);

 private:
  Tween Add(std::shared_ptr<detail::TweenCore> tween, const Object* target, float duration);
  template <class F>
  static int ForTarget(const Object& target, F&& f);

  World& world_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
