/*
 * Turns button and key presses into timed direction requests, which PlayerController receives
 * through OnDirectionChangeRequested. Press and Release track which sides are held and start or
 * stop the single Repeat routine, while Update turns keyboard state into the same two calls.
 */
#include "endless/player_keyboard_input.h"

#include "endless/endless_ui_manager.h"
#include "endless/game_play_screen.h"
#include "endless/pause_screen.h"
#include "platform/assets/component_registry.h"
#include "platform/input/input.h"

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
  // The old repeat goes first so that two never run together; the newest press wins even if the
  // other side is still held.
  StopRepeat();
  _currKeyPressRoutine = StartCoroutine(Repeat(true));
}

void PlayerKeyboardInput::Release(MoveDirection direction) {
  (direction == MoveDirection::Left ? left_held_ : right_held_) = false;
  if (left_held_ || right_held_) {
    // The other button is still down: it takes over the repeat after the usual gap.
    const MoveDirection held = left_held_ ? MoveDirection::Left : MoveDirection::Right;
    // Letting go of the side that is not repeating leaves the timing alone. With Left held, then
    // Right pressed and released, Left fires again after 0.35 s rather than at once.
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

// The keys work like the lane buttons, and only while those buttons show.
void PlayerKeyboardInput::Update() {
  EndlessUIManager* ui = EndlessUIManager::Instance();
  GamePlayScreen* screen = ui ? ui->gameplayControls.Get() : nullptr;
  const bool shown = screen && screen->gameObject().ActiveInHierarchy();
  for (const MoveDirection direction : {MoveDirection::Left, MoveDirection::Right}) {
    const bool is_left = direction == MoveDirection::Left;
    bool& by_key = is_left ? left_by_key_ : right_by_key_;
    const bool down = is_left ? engine::Input::GetKey("left") || engine::Input::GetKey("a")
                              : engine::Input::GetKey("right") || engine::Input::GetKey("d");
    // by_key lets a held key press just once, and keeps an idle keyboard from releasing a side
    // held by button.
    if (shown && down && !by_key) {
      by_key = true;
      Press(direction);
    } else if (by_key && (!down || !shown)) {
      by_key = false;
      Release(direction);
    }
  }
}

void PlayerKeyboardInput::OnDisable() {
  left_by_key_ = right_by_key_ = false;
  KeyReleased();
}

engine::Routine PlayerKeyboardInput::Repeat(bool fire_now) {
  if (!fire_now) co_await engine::WaitSeconds(delay);
  while (_keyIsPressed) {
    RaiseInputEvent(_currDirection);
    co_await engine::WaitSeconds(delay);
  }
  // Reached when the loop ends by itself; StopRepeat then has no finished routine to stop.
  _currKeyPressRoutine = {};
}

}  // namespace EndlessRacer
