/*
 * Edits a string from typed keys while focused, holds it to a character limit and mirrors it into
 * the text and placeholder components. A click focuses the field; each frame Update edits a copy
 * and hands it to SetText, which notifies only on a real change. Return, a press elsewhere,
 * disabling or losing interactability ends the edit through DeactivateInputField.
 */
#include "platform/ui/input_field.h"

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace engine {

REGISTER_COMPONENT(InputField)

namespace {

// Drops the last UTF-8 character.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes look like 10xxxxxx, so popping goes on until the lead byte is gone: both
    // bytes of a two-byte character go together.
    if ((c & 0xC0) != 0x80) return;
  }
}

std::size_t CharacterCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string InputField::Limited(std::string value) const {
  if (characterLimit <= 0) return value;
  while (CharacterCount(value) > static_cast<std::size_t>(characterLimit)) PopCharacter(value);
  return value;
}

void InputField::ShowText() {
  if (Text* t = textComponent.Get()) t->text = text;
  if (Text* p = placeholder.Get()) p->gameObject().SetActive(text.empty());
}

void InputField::SetText(std::string value) {
  value = Limited(std::move(value));
  // Compared after trimming, so typing into a full field changes nothing and fires no event.
  if (value == text) return;
  text = std::move(value);
  ShowText();
  onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(std::string value) {
  text = Limited(std::move(value));
  ShowText();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  focus_frame_ = Time::frameCount();
  onSelect.Invoke(text);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so one that calls back into this method returns at once.
  focused_ = false;
  onEndEdit.Invoke(text);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(const PointerData&) {
  if (IsActiveAndEnabled()) ActivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) return DeactivateInputField();
  std::string next = text;
  if (Input::GetKeyDown("backspace")) PopCharacter(next);
  for (char c : Input::TypedText())
    if (c != '\n' && c != '\r') next.push_back(c);
  // Applied before the end checks, so onEndEdit also gets characters typed in this same frame.
  SetText(next);
  // A press elsewhere (after the one that focused it) ends the edit, as does Return.
  const bool pressed_elsewhere =
      Input::GetMouseButtonDown(0) && Time::frameCount() != focus_frame_ && !IsPressed();
  if (Input::GetKeyDown("return") || pressed_elsewhere) DeactivateInputField();
}

}  // namespace engine
