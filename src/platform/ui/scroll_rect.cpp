/*
 * Works entirely in the viewport's local units: Measure() brings the content's rectangle into
 * them, and the setters and OnDrag() work out where its lower-left corner should go. They hand the
 * difference to MoveContent(), which converts it for the content's parent, applies it and raises
 * onValueChanged. OnBeginDrag() stores the pointer and content positions that every later OnDrag()
 * measures from, so it has to come first.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

namespace engine {

REGISTER_COMPONENT(ScrollRect)

namespace {
glm::vec2 ToLocal(GameObject& space, glm::vec3 world) {
  return glm::vec2(glm::inverse(space.transform().LocalToWorld()) * glm::vec4(world, 1.f));
}
}  // namespace

GameObject* ScrollRect::View() {
  return viewport ? &viewport->gameObject() : &gameObject();
}

ScrollRect::Bounds ScrollRect::Measure() {
  Bounds b;
  RectTransform* c = content.Get();
  if (!c) return b;
  GameObject& view = *View();
  const Rect v = LocalRectOf(view);
  const auto corners = WorldCornersOf(c->gameObject());
  // The content may be scaled or rotated against the viewport, so its bounds are the box around
  // its transformed corners.
  glm::vec2 lo = ToLocal(view, corners[0]), hi = lo;
  for (const glm::vec3& p : corners) {
    lo = glm::min(lo, ToLocal(view, p));
    hi = glm::max(hi, ToLocal(view, p));
  }
  b.view_min = v.Min();
  b.view_size = v.Size();
  b.content_min = lo;
  b.content_size = hi - lo;
  b.valid = true;
  return b;
}

glm::vec2 ScrollRect::NormalizedPosition() {
  const Bounds b = Measure();
  if (!b.valid) return {0.f, 0.f};
  glm::vec2 n(0.f);
  for (int axis = 0; axis < 2; ++axis) {
    const float room = b.content_size[axis] - b.view_size[axis];
    // Content that fits leaves nothing to divide by, so the result is just 0 or 1. Otherwise, with
    // the view starting at 0 and 100 wide, content from -50 and 300 wide has room 200 and gives 50
    // / 200 = 0.25.
    if (room <= 1e-4f)
      n[axis] = b.view_min[axis] > b.content_min[axis] ? 1.f : 0.f;
    else
      n[axis] = (b.view_min[axis] - b.content_min[axis]) / room;
  }
  return n;
}

void ScrollRect::SetAxis(int axis, float value) {
  const Bounds b = Measure();
  if (!b.valid) return;
  const float room = b.content_size[axis] - b.view_size[axis];
  // Inverse of NormalizedPosition(): 0.25 with room 200 puts the content's edge 50 before the
  // view's. The value is not clamped here, so one outside 0..1 moves past the ends.
  const float want_min = b.view_min[axis] - value * std::max(room, 0.f);
  glm::vec2 delta(0.f);
  delta[axis] = want_min - b.content_min[axis];
  MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  // Each axis measures and moves separately, so listeners can hear twice, first with only x
  // changed.
  SetAxis(0, position.x);
  SetAxis(1, position.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetAxis(0, x);
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetAxis(1, y);
}

void ScrollRect::MoveContent(glm::vec2 delta) {
  RectTransform* c = content.Get();
  // A zero move returns before the event, so listeners hear only of real moves.
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  // The delta is in the viewport's units; the content moves in its parent's.
  GameObject& view = *View();
  Transform& t = c->transform();
  // Subtracting two transformed points cancels the translation and leaves only scale and rotation.
  const glm::vec3 a = view.transform().TransformPoint({0.f, 0.f, 0.f});
  const glm::vec3 b = view.transform().TransformPoint({delta.x, delta.y, 0.f});
  glm::vec3 local_delta = b - a;
  if (const Transform* p = t.Parent())
    local_delta = p->InverseTransformPoint(b) - p->InverseTransformPoint(a);
  c->Sync();
  t.SetLocalPosition(t.LocalPosition() + glm::vec3(local_delta.x, local_delta.y, 0.f));
  c->Sync();
  onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerData& data) {
  // From where the finger went down, so the content stays under it.
  drag_start_pointer_ = ToLocal(*View(), glm::vec3(data.pressPosition, 0.f));
  const Bounds b = Measure();
  drag_start_content_ = b.valid ? b.content_min : glm::vec2(0.f);
}

void ScrollRect::OnDrag(const PointerData& data) {
  if (!IsActiveAndEnabled()) return;
  const Bounds b = Measure();
  if (!b.valid) return;
  const glm::vec2 pointer = ToLocal(*View(), glm::vec3(data.position, 0.f));
  // Counted from the drag's start, not the last event, so movement lost to clamping does not build
  // up.
  glm::vec2 want = drag_start_content_ + (pointer - drag_start_pointer_);
  for (int axis = 0; axis < 2; ++axis) {
    const bool enabled = axis == 0 ? horizontal : vertical;
    if (!enabled) {
      // Asking for the current place makes this axis's delta zero.
      want[axis] = b.content_min[axis];
      continue;
    }
    if (movementType == ScrollMovement::Clamped) {
      // With room 200 and the view at 0 the corner stays within -200..0; content that fits has
      // room 0 and is pinned to the view's lower edge.
      const float room = std::max(b.content_size[axis] - b.view_size[axis], 0.f);
      want[axis] = std::clamp(want[axis], b.view_min[axis] - room, b.view_min[axis]);
    }
  }
  MoveContent(want - b.content_min);
}

}  // namespace engine
