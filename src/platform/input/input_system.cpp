/*
 * Turns queued input events into per-frame input state. BeginUpdate takes the queue and applies it
 * to state_ in arrival order, between BeginFrame and EndFrame. The scripted touch methods don't
 * touch state_: they queue events and keep each finger's id and last position under its label, so
 * a press, move or release shows up at the next BeginUpdate.
 */
#include "platform/input/input_system.h"

#include "platform/core/world.h"

namespace engine {

void InputSystem::BeginUpdate() {
  state_.BeginFrame();
  // Events pushed while applying (none today) wait for the next frame.
  std::vector<InputEvent> events = std::move(queue_);
  // A moved-from vector has no guaranteed contents, so it is emptied before anything can be pushed
  // again.
  queue_.clear();
  for (const InputEvent& e : events) state_.Apply(e);
  state_.EndFrame(world_.clock().unscaledDeltaTime());
}

int InputSystem::HoldTouch(const std::string& label, glm::vec2 at) {
  const int id = next_script_finger_++;
  held_[label] = Held{id, at};
  Push(InputEvent::Touch(InputEvent::Kind::TouchDown, id, at));
  return id;
}

bool InputSystem::MoveHeldTouch(const std::string& label, glm::vec2 to) {
  auto it = held_.find(label);
  if (it == held_.end()) return false;
  it->second.position = to;
  Push(InputEvent::Touch(InputEvent::Kind::TouchMove, it->second.id, to));
  return true;
}

bool InputSystem::ReleaseTouch(const std::string& label) {
  auto it = held_.find(label);
  if (it == held_.end()) return false;
  // Built before the erase, because the event takes its id and position from the entry.
  Push(InputEvent::Touch(InputEvent::Kind::TouchUp, it->second.id, it->second.position));
  held_.erase(it);
  return true;
}

glm::vec2 InputSystem::HeldPosition(const std::string& label) const {
  auto it = held_.find(label);
  return it == held_.end() ? glm::vec2(0.f) : it->second.position;
}

}  // namespace engine
