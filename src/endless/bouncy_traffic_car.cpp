/*
 * Drives a traffic car straight ahead and makes it react to the player and to hurdles. Trigger
 * contacts are sorted by the side they come from and lead to a burst of speed, a slide to the next
 * lane or a blow-up. Those reactions only set the speed, the slide target or the immobilized flag,
 * which Update reads each frame. OnReAligned clears all of them when the car is placed anew.
 */
#include "endless/bouncy_traffic_car.h"

#include <algorithm>
#include <cmath>

#include "endless/player_controller.h"
#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(EndlessRacer::BouncyTrafficCar)

namespace EndlessRacer {

using engine::Ease;
using engine::Tweens;

namespace {
// Units per second of the sideways slide after a side hit.
constexpr float kSlideSpeed = 6.f;
}  // namespace

int BouncyTrafficCar::LaneCount() const {
  TrafficManager* m = TrafficManager::Instance();
  return m ? static_cast<int>(m->lines.size()) : 0;
}

float BouncyTrafficCar::LaneX(int lane) const {
  TrafficManager* m = TrafficManager::Instance();
  // Without a usable lane the car's own x is returned, so a slide to it ends where it began.
  if (!m || lane < 0 || lane >= static_cast<int>(m->lines.size()) || !m->lines[lane])
    return transform().Position().x;
  return m->lines[lane]->transform().Position().x;
}

void BouncyTrafficCar::set_currentLane(int lane) {
  // The inner max keeps the upper bound from falling below 0 when there are no lanes, as clamp
  // requires. With 4 lanes, 7 becomes 3.
  _laneRecord = std::clamp(lane, 0, std::max(0, LaneCount() - 1));
}

// Set up on creation rather than at the first frame, so the lane of the first placement (given
// before the car's first frame) is kept.
void BouncyTrafficCar::Awake() {
  _laneRecord = 1;
  _currentSpeed = Speed;
  // Update moves along this stored direction, not along the car's current rotation.
  _moveDirection = transform().Forward();
}

void BouncyTrafficCar::Update() {
  if (_immobalized) return;
  // The cap keeps one very long frame from moving the car by more than a second of travel.
  const float dt = std::min(engine::Time::deltaTime(), 1.f);
  glm::vec3 p = transform().Position() + _moveDirection * _currentSpeed * dt;
  if (slide_target_) {
    const float target = *slide_target_;
    const float step = kSlideSpeed * dt;
    // Snaps to the target when it is within one step, so the equality test below is exact. At 0.02
    // s a step is 0.12: from 1.9 a target of 2 is reached at once.
    p.x = std::fabs(target - p.x) <= step ? target : p.x + (target > p.x ? step : -step);
    if (p.x == target) slide_target_.reset();
  }
  transform().SetPosition(p);
}

void BouncyTrafficCar::OnReAligned() {
  _immobalized = false;
  _stayTime = 0;
  // A blow-up still rising must not switch the car off at its new place.
  Tweens::Kill(gameObject());
  KillBump();
  // Set after the bump has ended, so this value stands whatever the bump left behind.
  _currentSpeed = Speed;
  slide_target_.reset();
}

// Names the side on which the other object lies, by the centres and along world axes. Sideways
// distance is tested first: an object 1.5 to the left and 4 behind counts as Left. Within 1 unit
// on both axes the answer is Rear.
BouncyTrafficCar::HitDirection BouncyTrafficCar::DetermineHitDirection(
    const engine::Collider& other) const {
  const glm::vec3 o = other.transform().Position();
  const glm::vec3 me = transform().Position();
  if (std::fabs(o.x - me.x) > 1.f) return o.x < me.x ? HitDirection::Left : HitDirection::Right;
  if (std::fabs(o.z - me.z) > 1.f) return o.z < me.z ? HitDirection::Rear : HitDirection::Front;
  return HitDirection::Rear;
}

void BouncyTrafficCar::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& g = other.gameObject();
  if (g.CompareTag("Player")) {
    PlayerController* player = g.GetComponent<PlayerController>();
    if (!player || !player->canCauseDamage()) return;
    // In bonus mode the side does not matter; any damaging contact blows the car up.
    if (player->isInBonusMode()) {
      SendCarUp();
      return;
    }
    switch (DetermineHitDirection(other)) {
      case HitDirection::Right:
        HandleRightCollision();
        break;
      case HitDirection::Left:
        HandleLeftCollision();
        break;
      case HitDirection::Rear:
        ForwardBump();
        break;
      // A player ahead of the car has no effect on it, whereas a hurdle ahead ends a running bump.
      case HitDirection::Front:
        break;
    }
  } else if (g.CompareTag("Hurdle")) {
    switch (DetermineHitDirection(other)) {
      case HitDirection::Front:
        KillBump();
        break;
      case HitDirection::Rear:
        ForwardBump();
        break;
      case HitDirection::Left:
        HandleLeftCollision();
        break;
      case HitDirection::Right:
        HandleRightCollision();
        break;
    }
  }
}

void BouncyTrafficCar::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Hurdle")) return;
  const float now = engine::Time::time();
  // Zero means that no overlap is being timed. An overlap first seen at 12.0 s switches the car
  // off once the clock passes 13.0.
  if (_stayTime <= 0) _stayTime = now;
  if (now - _stayTime > 1.f) {
    _stayTime = 0;
    gameObject().SetActive(false);
  }
}

// A car that got free starts its stuck time afresh next time it overlaps.
void BouncyTrafficCar::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("Hurdle")) _stayTime = 0;
}

// Bumps from the car's own speed, not from a speed a running bump has already raised.
void BouncyTrafficCar::ForwardBump() {
  DoForwardYoyoSpeed(10.f * Speed, Speed, 0.05f);
}

void BouncyTrafficCar::KillBump() {
  if (_speedSeq.IsActive()) _speedSeq.Kill(true);
}

void BouncyTrafficCar::DoForwardYoyoSpeed(float changeSpeed, float originalSpeed,
                                          float changeTime) {
  // Ends the previous bump first, so two sequences never write _currentSpeed at the same time.
  KillBump();
  engine::Sequence s = Tweens::NewSequence(this);
  // The tilt goes to the first child, which leaves the car's own rotation alone; a car without
  // children just skips it.
  engine::Transform* body = transform().Child(0);
  if (body) s.Insert(0.f, Tweens::LocalRotate(body->gameObject(), glm::vec3(-2.f, 0.f, 0.f), 0.1f));
  s.Insert(0.f, Tweens::To(
                    this, [this] { return _currentSpeed; }, [this](float v) { _currentSpeed = v; },
                    changeSpeed, changeTime)
                    .SetEase(Ease::OutBack));
  s.AppendInterval(0.05f);
  if (body) s.Insert(2.f, Tweens::LocalRotate(body->gameObject(), glm::vec3(0.f), 0.1f));
  // Insert takes a time from the start of the sequence, so the speed rises within 0.05 s, holds,
  // and returns from 2 s to 2.05 s. With Speed 20 that means 200 in between.
  s.Insert(2.f, Tweens::To(
                    this, [this] { return _currentSpeed; }, [this](float v) { _currentSpeed = v; },
                    originalSpeed, changeTime)
                    .SetEase(Ease::InSine));
  _speedSeq = s;
}

void BouncyTrafficCar::SlideTo(int lane) {
  // The lane is recorded before the car gets there, so a second hit during the slide counts from
  // the target: from lane 1, two hits from the left lead to lane 3 if it exists.
  set_currentLane(lane);
  slide_target_ = LaneX(_laneRecord);
}

// The car moves away from the hit, and with no lane to go to on that side it is blown up instead.
void BouncyTrafficCar::HandleLeftCollision() {
  if (canGoRight())
    SlideTo(_laneRecord + 1);
  else
    SendCarUp();
}

void BouncyTrafficCar::HandleRightCollision() {
  if (canGoLeft())
    SlideTo(_laneRecord - 1);
  else
    SendCarUp();
}

void BouncyTrafficCar::SendCarUp() {
  // Stops Update from moving the car, so the tween below has its position to itself.
  _immobalized = true;
  if (TrafficManager* m = TrafficManager::Instance())
    m->ExplosionEffect.DoEffectAndSound(transform());
  _currentSpeed = 0;
  KillBump();
  // Relative to the present height: a car at 0.5 rises to 8.5 and is then switched off, ready for
  // another placement.
  Tweens::LocalMoveY(gameObject(), 8.f, 0.25f)
      .SetRelative()
      .SetEase(Ease::OutQuad)
      .OnComplete(this, [this] {
        _immobalized = false;
        gameObject().SetActive(false);
      });
}

}  // namespace EndlessRacer
