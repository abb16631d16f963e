/*
 * Drives the player's car forward and between lanes, one step per Update while movement is
 * allowed. A lane change just records the new lane and its x; Update eases a smoothed x toward
 * that target and moves the object by the difference from its real position. The yaw of the body
 * and tyres runs in separate tweens that do not affect the path. The tank's parts replace the
 * car's whenever the tank is showing.
 */
#include "endless/movements.h"

#include <algorithm>
#include <cmath>

#include "endless/endless_ui_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(EndlessRacer::Movements)

namespace EndlessRacer {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tweens;

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
// Local yaw in -180..180 degrees.
float SignedYaw(const engine::Transform& t) {
  // The remainder lies between -360 and 360, so one correction is enough: 340 becomes -20 and -350
  // becomes 10.
  float y = std::fmod(t.LocalEulerAngles().y, 360.f);
  if (y > 180.f) y -= 360.f;
  if (y < -180.f) y += 360.f;
  return y;
}
}  // namespace

bool Movements::TankShowing() const {
  GameObject* tank = TankBody.Get();
  return tank && tank->ActiveInHierarchy();
}

GameObject* Movements::CarBody() const {
  return TankShowing() ? TankBody.Get() : _CarBody.Get();
}

std::vector<GameObject*> Movements::CarFrontTyres() const {
  std::vector<GameObject*> out;
  for (const auto& t : TankShowing() ? TankFrontTyres : _CarFrontTyres)
    if (t) out.push_back(t.Get());
  return out;
}

float Movements::LaneX(int lane) const {
  // A bad index or an empty lane slot gives x = 0, so callers need no test of their own.
  if (lane < 0 || lane >= static_cast<int>(lanes.size()) || !lanes[lane]) return 0.f;
  return lanes[lane]->transform().Position().x;
}

GameObject* Movements::ActiveLane() const {
  if (_currentLane < 0 || _currentLane >= static_cast<int>(lanes.size())) return nullptr;
  return lanes[_currentLane].Get();
}

void Movements::Awake() {
  _controller = gameObject().GetComponent<engine::CharacterController>();
}

void Movements::Start() {
  _laneSwitchingAllowed = true;
  // The inner max keeps the upper bound at 0 when there are no lanes, since std::clamp needs a low
  // bound no greater than the high one.
  _currentLane = std::clamp(_currentLane, 0, std::max(0, static_cast<int>(lanes.size()) - 1));
  _requiredX = _moveVector.x = LaneX(_currentLane);
  // The smoothed x starts where the car starts, so the run does not open with a slide from 0.
  _laneSwitchLerp = _requiredX;
  _currentForwardSpeed = ForwardMoveSpeed;
}

void Movements::MoveToLane(int lane, bool shouldAnimate, bool isLeft) {
  // The lane must already be checked by the caller. The flag stays set until Update brings the
  // smoothed x near the target.
  _isTurning = true;
  _currentLane = lane;
  _requiredX = _moveVector.x = LaneX(lane);
  if (shouldAnimate) AnimateCarBody(isLeft);
}

void Movements::GoToLeftLane(bool shouldAnimate) {
  if (_currentLane - 1 < 0) return;
  MoveToLane(_currentLane - 1, shouldAnimate, true);
}

void Movements::GoToRightLane(bool shouldAnimate) {
  if (!canGoRight()) return;
  MoveToLane(_currentLane + 1, shouldAnimate, false);
}

void Movements::StopMovement() {
  _currentForwardSpeed = 0;
  // Update returns at once from here on, so an unfinished slide stays where it is and the distance
  // text stops changing.
  _movementsAllowed = false;
}

void Movements::AnimateCarBody(bool isLeft) {
  const bool tank = TankShowing();
  GameObject* body = CarBody();
  const std::vector<GameObject*> tyres = CarFrontTyres();
  // The old body and tyre tweens must end first, or two tweens would write the same rotation.
  if (_turnTween.IsPlaying()) {
    _turnTween.Kill();
    if (body) Tweens::Kill(*body);
    for (GameObject* t : tyres) Tweens::Kill(*t);
  }
  if (body) {
    _turnTween = Tweens::LocalRotate(*body, glm::vec3(0.f, isLeft ? -20.f : 20.f, 0.f), 0.25f)
                     .SetEase(Ease::InOutSine)
                     .SetLoops(2, LoopType::Yoyo)
                     .OnComplete(this, [this] {
                       GameObject* b = CarBody();
                       // A yoyo ends at the yaw it began with, which is not 0 if it cut into
                       // another turn: begun at 8 degrees it ends at 8, and the reset turns it
                       // back to 0.
                       if (b && SignedYaw(b->transform()) > 0.f) {
                         engine::Log::Info("killed");
                         ResetCarBodyAnimations();
                       }
                     });
  }
  // The car's tyres yaw against its body: on a left turn the body goes to -20 and the tyres to 20.
  // The tank's tyres get -20, the same sign as its body.
  const float yaw = (isLeft ? 20.f : -20.f) * (tank ? -1.f : 1.f);
  for (GameObject* t : tyres) {
    engine::Ref<GameObject> tyre = t;
    Tweens::Rotate(*t, glm::vec3(0.f, yaw, 0.f), 0.25f)
        .SetEase(Ease::InOutSine)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(this, [this, tyre] {
          if (tyre && SignedYaw(tyre->transform()) > 0.f) ResetCarTyreAnimations(*tyre);
        });
  }
  _lastTurn = isLeft;
}

void Movements::ResetCarBodyAnimations() {
  GameObject* body = CarBody();
  if (!body) return;
  if (_turnTween.IsPlaying()) Tweens::Kill(*body);
  _turnTween = Tweens::LocalRotate(*body, glm::vec3(0.f), 0.1f).SetEase(Ease::Linear);
}

void Movements::ResetCarTyreAnimations(GameObject& tyre) {
  Tweens::Kill(tyre);
  Tweens::LocalRotate(tyre, glm::vec3(0.f), 0.1f).SetEase(Ease::Linear);
}

void Movements::ResetCarTransformAnimations() {
  Tweens::LocalRotate(gameObject(), glm::vec3(0.f), 0.1f).SetEase(Ease::Linear);
}

void Movements::Update() {
  if (!_movementsAllowed) return;
  const float dt = engine::Time::deltaTime();
  // Each frame closes a share of the remaining gap. With ShiftSpeed 10 and dt 0.02 the share is
  // 0.2, so going from 0 to 4 gives 0.8, then 1.44. The clamp keeps a long frame from overshooting
  // the lane.
  _laneSwitchLerp += (_moveVector.x - _laneSwitchLerp) * Clamp01(ShiftSpeed * dt);
  // The frame time is already in this value, so the vector passed on is a displacement, not a
  // velocity.
  _moveVector.z = _currentForwardSpeed * ForwardShiftSpeed * dt;
  const glm::vec3 position = transform().Position();
  // No vertical move: the car keeps the road's height.
  _moveDirection = glm::vec3(_laneSwitchLerp - position.x, 0.f, _moveVector.z);
  if (engine::CharacterController* cc = _controller.Get())
    cc->Move(_moveDirection);
  else
    transform().SetPosition(position + _moveDirection);
  if (_isTurning && std::fabs(std::fabs(_laneSwitchLerp) - std::fabs(_moveVector.x)) < 1.f)
    _isTurning = false;
  // A speed of 0 fails the test, so a stopped car does not creep off again. Each frame adds at
  // most 0.1, so the speed can end just above 15 but stays below 15.1.
  if (_currentForwardSpeed > 0.f && _currentForwardSpeed < 15.f)
    _currentForwardSpeed += 0.1f * Clamp01(dt * fwdSpeedIncreaser);
  if (EndlessUIManager* ui = EndlessUIManager::Instance())
    ui->UpdateDistanceText(transform().Position().z);
}

}  // namespace EndlessRacer
