#pragma once
// The two lane buttons: a press changes lane at once and then every `delay` seconds while held.
// One repeat routine serves both buttons; each button keeps its own pressed state, so letting go
// of one while the other is held hands the repeat to the one still held. The arrow keys and A/D
// press the buttons too.

#include "endless/move_direction.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace EndlessRacer {

class PlayerKeyboardInput : public engine::Component {
 public:
  engine::Event<MoveDirection> OnDirectionChangeRequested;
  float delay = 0.35f;
  RECORD_FIELDS(delay)

  bool _keyIsPressed = false;
  MoveDirection _currDirection = MoveDirection::Left;
  engine::RoutineHandle _currKeyPressRoutine;

  INVOKABLE(PlayerKeyboardInput, OnLeftKeyPressed, OnRightKeyPressed, KeyReleased,
            OnLeftKeyReleased, OnRightKeyReleased)
  void OnLeftKeyPressed() { Press(MoveDirection::Left); }
  void OnRightKeyPressed() { Press(MoveDirection::Right); }
  // Both buttons let go.
  void KeyReleased();
  void OnLeftKeyReleased() { Release(MoveDirection::Left); }
  void OnRightKeyReleased() { Release(MoveDirection::Right); }
  void RaiseInputEvent(MoveDirection direction);

  void Update() override;
  void OnDisable() override;

 private:
  void Press(MoveDirection direction);
  void Release(MoveDirection direction);
  void StopRepeat();
  engine::Routine Repeat(bool fire_now);
  bool left_held_ = false;
  bool right_held_ = false;
  bool left_by_key_ = false;
  bool right_by_key_ = false;
};

}  // namespace EndlessRacer
