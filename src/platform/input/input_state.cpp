/*
 * Folds raw events into state that can be read for a whole frame. The frame runs in a fixed order:
 * BeginFrame drops the last frame's edges and movement, Apply takes the events one by one, and
 * EndFrame eases the named axes from the keys then held. Held sets carry over between frames,
 * while the down and up sets last one frame. Key names go through CanonicalKeyName both when
 * stored and when looked up, so the sets can be compared by plain string.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/key_names.h"

namespace engine {
namespace {
constexpr float kMouseAxisScale = 0.1f;
}

InputState::InputState() {
  DefineAxis({"Horizontal", {"d", "right"}, {"a", "left"}});
  DefineAxis({"Vertical", {"w", "up"}, {"s", "down"}});
}

// Most frames nothing is held or changes (always so headless): the name is then not worked out.
bool InputState::GetKey(std::string_view key) const {
  return !held_keys_.empty() && held_keys_.count(CanonicalKeyName(key)) > 0;
}
bool InputState::GetKeyDown(std::string_view key) const {
  return !down_keys_.empty() && down_keys_.count(CanonicalKeyName(key)) > 0;
}
bool InputState::GetKeyUp(std::string_view key) const {
  return !up_keys_.empty() && up_keys_.count(CanonicalKeyName(key)) > 0;
}

Touch InputState::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    Touch none;
    none.fingerId = -1;
    return none;
  }
  return touches_[static_cast<std::size_t>(index)];
}

float InputState::PinchDistance() const {
  if (touches_.size() < 2) return 0.f;
  const glm::vec2 d = touches_[0].position - touches_[1].position;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

// Takes each finger's movement this frame back off its position. Fingers now at x 100 and 300 that
// moved by -10 and +10 were at 110 and 290, so this gives 180 against 200 now.
float InputState::PreviousPinchDistance() const {
  if (touches_.size() < 2) return 0.f;
  const glm::vec2 d = (touches_[0].position - touches_[0].deltaPosition) -
                      (touches_[1].position - touches_[1].deltaPosition);
  return std::sqrt(d.x * d.x + d.y * d.y);
}

bool InputState::GetMouseButton(int b) const {
  return held_buttons_.count(b) > 0;
}
bool InputState::GetMouseButtonDown(int b) const {
  return down_buttons_.count(b) > 0;
}
bool InputState::GetMouseButtonUp(int b) const {
  return up_buttons_.count(b) > 0;
}

// Keys are folded here because EndFrame looks them up in held_keys_ as they stand. Defining a name
// again replaces the axis and restarts it from 0.
void InputState::DefineAxis(AxisDefinition axis) {
  for (auto& k : axis.positive) k = CanonicalKeyName(k);
  for (auto& k : axis.negative) k = CanonicalKeyName(k);
  // Copied first, since the move below empties the definition it comes from.
  std::string name = axis.name;
  axes_[name] = AxisState{std::move(axis)};
}

bool InputState::HasAxis(std::string_view axis) const {
  return axes_.find(axis) != axes_.end() || axis == "Mouse X" || axis == "Mouse Y";
}

float InputState::GetAxis(std::string_view axis) const {
  if (auto o = overrides_.find(axis); o != overrides_.end()) return o->second;
  if (axis == "Mouse X") return mouse_delta_.x * kMouseAxisScale;
  if (axis == "Mouse Y") return mouse_delta_.y * kMouseAxisScale;
  if (auto a = axes_.find(axis); a != axes_.end()) return a->second.value;
  static std::set<std::string, std::less<>> warned;
  // The set is shared by all states, so an unknown name is logged once per run, not on every read.
  if (warned.insert(std::string(axis)).second)
    Log::Errorf("input axis '{}' is not defined; it reads 0", axis);
  return 0.f;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  if (auto o = overrides_.find(axis); o != overrides_.end()) return o->second;
  if (auto a = axes_.find(axis); a != axes_.end()) return a->second.raw;
  // Reached by the mouse axes, which have no easing, and by unknown names, which get logged there.
  return GetAxis(axis);
}

// Lifted touches stay listed until the next BeginFrame, so they are skipped: a finger id that goes
// down again in the same frame gets an entry of its own.
Touch* InputState::FindTouch(int id) {
  for (Touch& t : touches_)
    if (t.fingerId == id && !t.ended) return &t;
  return nullptr;
}

void InputState::MouseTo(glm::vec2 at) {
  mouse_delta_ += at - mouse_position_;
  mouse_position_ = at;
}

// Only a real change of state makes an edge, so a repeated down or a stray up just moves the
// mouse. A press and release within one frame leaves both edges set, though the button no longer
// reads as held.
void InputState::MouseButton(int button, bool down, glm::vec2 at) {
  MouseTo(at);
  if (down) {
    if (!held_buttons_.insert(button).second) return;
    down_buttons_.insert(button);
    if (button == 0) mouse_down_position_ = at;
  } else {
    if (!held_buttons_.erase(button)) return;
    up_buttons_.insert(button);
  }
}

void InputState::BeginFrame() {
  down_keys_.clear();
  up_keys_.clear();
  down_buttons_.clear();
  up_buttons_.clear();
  mouse_delta_ = glm::vec2(0.f);
  typed_.clear();
  std::erase_if(touches_, [](const Touch& t) { return t.ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.f);
    t.began = false;
  }
}

void InputState::Apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: {
      std::string k = CanonicalKeyName(e.name);
      if (held_keys_.insert(k).second) down_keys_.insert(std::move(k));
      break;
    }
    case K::KeyUp: {
      std::string k = CanonicalKeyName(e.name);
      if (held_keys_.erase(k)) up_keys_.insert(std::move(k));
      break;
    }
    case K::TouchDown: {
      if (Touch* t = FindTouch(e.id)) {
        // A second down for a finger already down: treat it as a move.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        break;
      }
      Touch t;
      t.fingerId = e.id;
      t.phase = TouchPhase::Began;
      t.position = t.beganPosition = e.position;
      t.began = true;
      touches_.push_back(t);
      // One finger at a time drives the mouse. When it lifts, a second finger still down does not
      // take over; the next new touch does.
      if (simulateMouseWithTouches && !mouse_touch_) {
        mouse_touch_ = e.id;
        MouseButton(0, true, e.position);
      }
      break;
    }
    case K::TouchMove: {
      Touch* t = FindTouch(e.id);
      if (!t) break;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // A finger that lands and moves in one frame stays Began, so the landing is not hidden; the
      // movement still shows in deltaPosition.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      if (mouse_touch_ == e.id) MouseTo(e.position);
      break;
    }
    case K::TouchUp:
    case K::TouchCancel: {
      Touch* t = FindTouch(e.id);
      if (!t) break;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = e.kind == K::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      t->ended = true;
      if (mouse_touch_ == e.id) {
        MouseButton(0, false, e.position);
        mouse_touch_.reset();
      }
      break;
    }
    case K::MouseMove:
      MouseTo(e.position);
      break;
    case K::MouseDown:
    case K::MouseUp:
      MouseButton(e.id, e.kind == K::MouseDown, e.position);
      break;
    case K::AxisOverride:
      // A NaN would pass through clamp, so non-finite values are dropped and an earlier override
      // stays.
      if (std::isfinite(e.value)) overrides_[e.name] = std::clamp(e.value, -1.f, 1.f);
      break;
    case K::AxisRelease:
      if (auto it = overrides_.find(e.name); it != overrides_.end()) overrides_.erase(it);
      break;
    case K::Acceleration:
      acceleration_ = e.vector;
      has_accelerometer_ = true;
      break;
    case K::Text:
      typed_ += e.name;
      break;
  }
}

void InputState::EndFrame(float dt) {
  for (auto& [name, axis] : axes_) {
    const auto held = [this](const std::vector<std::string>& keys) {
      return std::any_of(keys.begin(), keys.end(),
                         [this](const std::string& k) { return held_keys_.count(k) > 0; });
    };
    // Opposite keys held together cancel to 0, and the axis then falls back by gravity.
    const float target =
        (held(axis.definition.positive) ? 1.f : 0.f) - (held(axis.definition.negative) ? 1.f : 0.f);
    axis.raw = target;
    float& v = axis.value;
    // With snap, going from 0.6 to a target of -1 restarts at 0; at sensitivity 3 and dt 0.1 the
    // frame ends at -0.3 instead of 0.3.
    if (axis.definition.snap && target != 0 && v * target < 0) v = 0;
    if (target != 0) {
      const float step = axis.definition.sensitivity * dt;
      v = target > v ? std::min(v + step, target) : std::max(v - step, target);
    } else {
      const float step = axis.definition.gravity * dt;
      // The clamp at 0 keeps a long frame from carrying the value past rest to the other side.
      v = v > 0 ? std::max(v - step, 0.f) : std::min(v + step, 0.f);
    }
  }
}

}  // namespace engine
