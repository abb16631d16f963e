/*
 * Forwards static input queries to the InputState of the current world's InputSystem. The state is
 * looked up again on each call, so a change of current world takes effect at once. Reads go
 * through one helper that supplies a resting value when there is no state to ask.
 */
#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine {

InputState* Input::State() {
  World* w = World::Current();
  InputSystem* s = w ? w->GetSystem<InputSystem>() : nullptr;
  return s ? &s->state() : nullptr;
}

namespace {
// R is deduced from the idle value, which therefore also fixes the return type: pass 0.f for a
// float, since a plain 0 would make R int and cut the fraction off. The result is returned by
// value, so nothing handed out points into the state.
template <class R, class F>
R Read(R idle, F&& f) {
  const InputState* s = Input::State();
  return s ? f(*s) : idle;
}
}  // namespace

bool Input::GetKey(std::string_view k) {
  return Read(false, [&](const InputState& s) { return s.GetKey(k); });
}
bool Input::GetKeyDown(std::string_view k) {
  return Read(false, [&](const InputState& s) { return s.GetKeyDown(k); });
}
bool Input::GetKeyUp(std::string_view k) {
  return Read(false, [&](const InputState& s) { return s.GetKeyUp(k); });
}
bool Input::AnyKey() {
  return Read(false, [](const InputState& s) { return s.AnyKey(); });
}
bool Input::AnyKeyDown() {
  return Read(false, [](const InputState& s) { return s.AnyKeyDown(); });
}
int Input::TouchCount() {
  return Read(0, [](const InputState& s) { return s.TouchCount(); });
}
// The idle touch carries finger id -1, the same mark InputState gives for an index out of range,
// so callers need one check for both cases.
Touch Input::GetTouch(int i) {
  Touch none;
  none.fingerId = -1;
  return Read(none, [&](const InputState& s) { return s.GetTouch(i); });
}
bool Input::IsPinching() {
  return Read(false, [](const InputState& s) { return s.IsPinching(); });
}
float Input::PinchDistance() {
  return Read(0.f, [](const InputState& s) { return s.PinchDistance(); });
}
float Input::PreviousPinchDistance() {
  return Read(0.f, [](const InputState& s) { return s.PreviousPinchDistance(); });
}
glm::vec2 Input::MousePosition() {
  return Read(glm::vec2(0.f), [](const InputState& s) { return s.MousePosition(); });
}
bool Input::GetMouseButton(int b) {
  return Read(false, [&](const InputState& s) { return s.GetMouseButton(b); });
}
bool Input::GetMouseButtonDown(int b) {
  return Read(false, [&](const InputState& s) { return s.GetMouseButtonDown(b); });
}
bool Input::GetMouseButtonUp(int b) {
  return Read(false, [&](const InputState& s) { return s.GetMouseButtonUp(b); });
}
float Input::GetAxis(std::string_view a) {
  return Read(0.f, [&](const InputState& s) { return s.GetAxis(a); });
}
float Input::GetAxisRaw(std::string_view a) {
  return Read(0.f, [&](const InputState& s) { return s.GetAxisRaw(a); });
}
// Idle is a device lying flat, not a zero vector, and matches InputState's initial value.
glm::vec3 Input::Acceleration() {
  return Read(glm::vec3(0.f, 0.f, -1.f), [](const InputState& s) { return s.Acceleration(); });
}
bool Input::HasAccelerometer() {
  return Read(false, [](const InputState& s) { return s.HasAccelerometer(); });
}
bool Input::GyroEnabled() {
  return Read(false, [](const InputState& s) { return s.GyroEnabled(); });
}
// With no input system the request is dropped, not remembered for a later one.
void Input::SetGyroEnabled(bool enabled) {
  if (InputState* s = State()) s->SetGyroEnabled(enabled);
}
std::string Input::TypedText() {
  return Read(std::string(), [](const InputState& s) { return s.TypedText(); });
}

}  // namespace engine
