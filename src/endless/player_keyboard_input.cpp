/*
 * Turns button presses into direction events that repeat while a button is held. Press and Release
 * keep the two held flags and the current direction up to date, and one Repeat routine reads that
 * direction each time it fires. KeyReleased clears the whole state, and OnDisable goes through it
 * so no button stays held.
 */
#include "endless/player_keyboard_input.h"

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(EndlessRacer::PlayerKeyboardInput)

namespace EndlessRacer {

void PlayerKeyboardInput::RaiseInputEvent(MoveDirection direction) {
  if (OnDirectionChangeRequested) OnDirectionChangeRequested.Invoke(direction);
}

void PlayerKeyboardInput::StopRepeat() {
  if (_currKeyPressRoutine) StopCoroutine(_currKeyPressRoutine);
  _currKeyPressRoutine = {};
}

void PlayerKeyboardInput::Press(MoveDirection direction) {
  (direction == MoveDirection::Left ? left_held_ : right_held_) = true;
  _keyIsPressed = true;
  _currDirection = direction;
  // The old routine must end before a new one starts, or both would fire events.
  StopRepeat();
  _currKeyPressRoutine = StartCoroutine(Repeat(true));
}

void PlayerKeyboardInput::Release(MoveDirection direction) {
  (direction == MoveDirection::Left ? left_held_ : right_held_) = false;
  if (left_held_ || right_held_) {
    // The other button is still down: it takes over the repeat after the usual gap.
    const MoveDirection held = left_held_ ? MoveDirection::Left : MoveDirection::Right;
    // Letting go of the button that was not driving the repeat leaves the running routine and its
    // rhythm alone.
    if (held != _currDirection) {
      _currDirection = held;
      StopRepeat();
      _currKeyPressRoutine = StartCoroutine(Repeat(false));
    }
    return;
  }
  KeyReleased();
}

void PlayerKeyboardInput::KeyReleased() {
  left_held_ = right_held_ = false;
  _keyIsPressed = false;
  StopRepeat();
}

void PlayerKeyboardInput::OnDisable() {
  KeyReleased();
}

engine::Routine PlayerKeyboardInput::Repeat(bool fire_now) {
  if (!fire_now) co_await engine::WaitSeconds(delay);
  while (_keyIsPressed) {
    RaiseInputEvent(_currDirection);
    co_await engine::WaitSeconds(delay);
  }
  _currKeyPressRoutine = {};
}

}  // namespace EndlessRacer
