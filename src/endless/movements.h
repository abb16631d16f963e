/*
 * Keeps the lane index and the forward speed that the rest of the run reads and resets. The lane
 * list bounds the index through canGoLeft and canGoRight, and a separate flag decides whether the
 * ILaneChanger queries permit a change at all. The speed setters overwrite the current value
 * directly, so a crash or a reset takes effect at once, with no easing.
 */
#pragma once
// The lane runner: moves the player's car forward, speeding up by itself, and sideways toward
// the chosen lane, with a swing of the car body on each lane change.

#include <glm/vec3.hpp>
#include <vector>

#include "endless/i_lane_changer.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/tween/tween.h"

namespace EndlessRacer {

class Movements : public engine::Component, public ILaneChanger {
 public:
  std::vector<engine::Ref<engine::GameObject>> lanes;  // markers; index 0 is the leftmost
  int _currentLane = 1;
  engine::Ref<engine::GameObject> _CarBody;
  std::vector<engine::Ref<engine::GameObject>> _CarFrontTyres;
  engine::Ref<engine::GameObject> TankBody;
  std::vector<engine::Ref<engine::GameObject>> TankFrontTyres;
  float ShiftSpeed = 1;
  float fwdSpeedIncreaser = 2;
  float ForwardMoveSpeed = 1;
  float ForwardShiftSpeed = 1;
  // Starts at 0 and is not a recorded field, so currentMoveSpeedDelta is negative until the speed
  // reaches ForwardMoveSpeed.
  float _currentForwardSpeed = 0;
  bool _movementsAllowed = true;
  RECORD_FIELDS(lanes, _currentLane, _CarBody, _CarFrontTyres, TankBody, TankFrontTyres, ShiftSpeed,
                fwdSpeedIncreaser, ForwardMoveSpeed, ForwardShiftSpeed, _movementsAllowed)

  float _requiredX = 0;
  glm::vec3 _moveVector{0.f};
  engine::Ref<engine::CharacterController> _controller;
  glm::vec3 _moveDirection{0.f};
  float _laneSwitchLerp = 0;
  bool _isTurning = false;
  // Starts false, so both CanSwitchLane queries refuse until the flag is set, as
  // AllowLaneSwitching does.
  bool _laneSwitchingAllowed = false;
  engine::Tween _turnTween;
  bool _lastTurn = false;

  // The tank's body and tyres while the tank is showing, else the car's.
  engine::GameObject* CarBody() const;
  std::vector<engine::GameObject*> CarFrontTyres() const;
  float currentMoveSpeed() const { return _currentForwardSpeed; }
  // Speed gained over the base: a current speed of 6 with a base of 1 gives 5.
  float currentMoveSpeedDelta() const { return _currentForwardSpeed - ForwardMoveSpeed; }
  bool canGoLeft() const { return _currentLane - 1 >= 0; }
  // The cast keeps the comparison signed. With three lanes, index 1 may go right (2 < 3) and index
  // 2 may not.
  bool canGoRight() const { return _currentLane + 1 < static_cast<int>(lanes.size()); }

  void GoToLeftLane(bool shouldAnimate) override;
  void GoToRightLane(bool shouldAnimate) override;
  bool CanSwitchLaneLeft() const override { return canGoLeft() && _laneSwitchingAllowed; }
  bool CanSwitchLaneRight() const override { return canGoRight() && _laneSwitchingAllowed; }

  engine::GameObject* ActiveLane() const;
  void StopMovement();
  void ResetMovementSpeed() { _currentForwardSpeed = ForwardMoveSpeed; }
  // Sets a fixed 1 whatever ForwardMoveSpeed is, so the delta drops below zero when the base is
  // higher.
  void ResetToCrashSpeed() { _currentForwardSpeed = 1; }
  void DisableLaneSwitching() { _laneSwitchingAllowed = false; }
  void AllowLaneSwitching() { _laneSwitchingAllowed = true; }
  void AnimateCarBody(bool isLeft);
  void ResetCarBodyAnimations();
  void ResetCarTyreAnimations(engine::GameObject& tyre);
  void ResetCarTransformAnimations();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float LaneX(int lane) const;
  void MoveToLane(int lane, bool shouldAnimate, bool isLeft);
  bool TankShowing() const;
};

}  // namespace EndlessRacer
