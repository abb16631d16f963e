#pragma once
// Feeds the Input service: events queued by the window backend or the automation script are
// applied at the start of each frame's update (after the frame's fixed steps, before the UI
// routes pointers and before any component's Update), so key and touch edges last exactly one
// frame.

#include <map>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/input/input_event.h"
#include "platform/input/input_state.h"

namespace engine {

class World;

class InputSystem : public System {
 public:
  static constexpr int kOrder = -300;

  explicit InputSystem(World& world) : world_(world) {}
  int Order() const override { return kOrder; }
  void BeginUpdate() override;

  InputState& state() { return state_; }
  const InputState& state() const { return state_; }

  void Push(InputEvent event) { queue_.push_back(std::move(event)); }
  std::size_t Queued() const { return queue_.size(); }

  // Scripted fingers, held under a label (the object path a script pressed) until released.
  // Returns the finger id; false/none when the label is not (or already) held.
  int HoldTouch(const std::string& label, glm::vec2 at);
  bool MoveHeldTouch(const std::string& label, glm::vec2 to);
  bool ReleaseTouch(const std::string& label);
  bool IsHeld(const std::string& label) const { return held_.count(label) > 0; }
  glm::vec2 HeldPosition(const std::string& label) const;

 private:
  struct Held {
    int id;
    glm::vec2 position;
  };
  World& world_;
  InputState state_;
  std::vector<InputEvent> queue_;
  std::map<std::string, Held> held_;
  int next_script_finger_ = 100;  // clear of the ids a touch screen reports
};

}  // namespace engine
