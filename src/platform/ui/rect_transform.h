#pragma once
// Layout of a UI object inside its parent's rectangle: anchors (fractions of the parent's size),
// pivot (a fraction of its own size), size and the pivot's offset from the anchors.
//
// The object's Transform stays the truth for where it is, since tweens and game code move it: its
// local position is the pivot's place relative to the parent's pivot, in the parent's units.
// `anchoredPosition` and the local position are kept in step: whichever changed last wins, and
// when the parent's size changes the object moves with its anchors. Under a screen-space canvas
// world positions are screen pixels, so a panel can be put where a marker object stands.
//
// In scene files a UI object is placed by its RectTransform: a "position" given as well is
// replaced when it is first laid out. A UI object without a RectTransform fills its parent's
// rectangle around its own origin.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace engine {

class GameObject;
class Transform;
class World;

// The rectangle a UI object offers its children: its size and pivot in its own units.
struct UiFrame {
  glm::vec2 size{0.f};
  glm::vec2 pivot{0.5f};
  bool valid = false;  // false outside any canvas
};

// Syncs `object`'s layout (and its parents') and returns its frame.
UiFrame FrameOf(GameObject& object);
// Syncs `object` alone, given its parent's frame, and returns its frame (for passes that walk a
// tree from the top, handing each child its parent's frame).
UiFrame SyncFrame(GameObject& object, const UiFrame& parent);
// The rectangle of a frame in its object's own space: lower-left corner at -pivot * size.
inline Rect LocalRect(const UiFrame& f) {
  return {-f.pivot.x * f.size.x, -f.pivot.y * f.size.y, f.size.x, f.size.y};
}
// The corners of `local` (a rectangle in `object`'s space) in world space, counter-clockwise from
// the lower left, and whether a screen point lies inside such a quad (never for a quad scaled
// to nothing).
std::array<glm::vec3, 4> WorldCorners(const GameObject& object, const Rect& local);
bool QuadContains(const std::array<glm::vec3, 4>& corners, glm::vec2 point);
// `object`'s rectangle in its own local space: lower-left corner at -pivot * size.
Rect LocalRectOf(GameObject& object);
// The four corners in world space (screen pixels under a screen-space canvas), counter-clockwise
// from the lower left.
std::array<glm::vec3, 4> WorldCornersOf(GameObject& object);
// Axis-aligned bounds of the corners in screen pixels.
Rect ScreenRectOf(GameObject& object);
// True when the screen point lies inside the (possibly rotated) rectangle; never for a
// rectangle scaled to nothing.
bool ContainsScreenPoint(GameObject& object, glm::vec2 point);
// The screen size used for layout: the UI system's, else the 1920x1080 reference.
glm::vec2 ScreenSizeOf(const World& world);

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f};
  glm::vec2 pivot{0.5f};
  RECORD_FIELDS(anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot)

  void Awake() override { Sync(); }

  glm::vec2 AnchoredPosition();
  void SetAnchoredPosition(glm::vec2 position);
  // The rectangle's size: the parent's size between the anchors plus sizeDelta.
  glm::vec2 Size();
  // Sets sizeDelta so the size becomes `size` with the current anchors.
  void SetSize(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  Rect LocalRect() { return LocalRectOf(gameObject()); }
  Rect ScreenRect() { return ScreenRectOf(gameObject()); }

  // Brings the transform and anchoredPosition in step with the parents' layout.
  void Sync();
  // The same, given the parent's frame (a top-down pass has it at hand).
  void SyncWith(const UiFrame& parent);
  // SyncWith for an object known to carry no screen-space canvas.
  void Place(const UiFrame& parent);
  // The size found by the last sync.
  glm::vec2 SyncedSize() const { return size_; }

 private:
  bool placed_ = false;
  glm::vec2 size_{0.f};
  glm::vec2 written_local_{0.f};      // the local position last written by the layout
  glm::vec2 written_ref_{0.f};        // the anchor reference point it was written for
  std::uint64_t written_parent_ = 0;  // instance id of the parent it was written under
};

}  // namespace engine
