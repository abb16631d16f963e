#pragma once
// Pointer events of the UI: a component that wants presses, clicks or drags on its object derives
// from PointerHandler next to Component and says which events it takes. The UI system sends each
// event to the nearest object, from the one under the pointer up through its parents, that has an
// active and enabled handler for it (so a press on a button's label reaches the button).

#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

class GameObject;

// Stored as these numbers in scene files.
enum class PointerEventKind : std::uint8_t {
  Down = 0,
  Up = 1,
  Click = 2,
  BeginDrag = 3,
  Drag = 4,
  EndDrag = 5,
};

using PointerMask = std::uint8_t;
constexpr PointerMask PointerBit(PointerEventKind kind) {
  return static_cast<PointerMask>(1u << static_cast<unsigned>(kind));
}
constexpr PointerMask kAllPointerEvents = 0x3F;
constexpr PointerMask kDragEvents = PointerBit(PointerEventKind::BeginDrag) |
                                    PointerBit(PointerEventKind::Drag) |
                                    PointerBit(PointerEventKind::EndDrag);

// One pointer event. The object pointers are valid during the call only.
struct PointerData {
  int pointerId = 0;             // touch finger id; -1 for the mouse
  glm::vec2 position{0.f};       // screen pixels, origin bottom-left
  glm::vec2 delta{0.f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.f};  // where the press began
  bool dragging = false;
  GameObject* hit = nullptr;      // the object under the pointer (may be null)
  GameObject* pressed = nullptr;  // the object that took the press (may be null)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Which events this handler takes now (PointerBit values or'ed together).
  virtual PointerMask HandledPointerEvents() const = 0;
  virtual void OnPointerDown(const PointerData& data) {}
  virtual void OnPointerUp(const PointerData& data) {}
  virtual void OnPointerClick(const PointerData& data) {}
  virtual void OnBeginDrag(const PointerData& data) {}
  virtual void OnDrag(const PointerData& data) {}
  virtual void OnEndDrag(const PointerData& data) {}

  void HandlePointer(PointerEventKind kind, const PointerData& data) {
    switch (kind) {
      case PointerEventKind::Down:
        return OnPointerDown(data);
      case PointerEventKind::Up:
        return OnPointerUp(data);
      case PointerEventKind::Click:
        return OnPointerClick(data);
      case PointerEventKind::BeginDrag:
        return OnBeginDrag(data);
      case PointerEventKind::Drag:
        return OnDrag(data);
      case PointerEventKind::EndDrag:
        return OnEndDrag(data);
    }
  }
};

}  // namespace engine
