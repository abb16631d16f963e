/*
 * Computes UI layout from the root down: each object receives its parent's frame, derives its size
 * and place, and hands its own frame to its children. FrameOf climbs the parents first and syncs
 * them on the way back, while SyncFrame does one object for callers already walking the tree.
 * Accessors on RectTransform sync before they read or write, so moves made directly on the
 * Transform are absorbed first. The corner and hit-test helpers build on the frames that result.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/mat4x4.hpp>
#include <typeinfo>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_system.h"

namespace engine {

REGISTER_COMPONENT(RectTransform)

namespace {
constexpr glm::vec2 kReferenceScreen{1920.f, 1080.f};

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}
}  // namespace

glm::vec2 ScreenSizeOf(const World& world) {
  if (const UiSystem* ui = world.GetSystem<UiSystem>()) return ui->ScreenSize();
  return kReferenceScreen;
}

// A root object gets the default frame, which is not valid, so nothing is placed until a canvas
// supplies a valid one.
UiFrame FrameOf(GameObject& object) {
  UiFrame parent;
  if (Transform* p = object.transform().Parent()) parent = FrameOf(p->gameObject());
  return SyncFrame(object, parent);
}

UiFrame SyncFrame(GameObject& object, const UiFrame& parent) {
  // One look at each component: this runs for every UI object in a layout or hit-test pass.
  Canvas* canvas = nullptr;
  RectTransform* rect = nullptr;
  LayoutGroup* layout = nullptr;
  for (const auto& c : object.Components()) {
    const std::type_info& type = typeid(*c);
    if (type == typeid(RectTransform))
      rect = static_cast<RectTransform*>(c.get());
    else if (type == typeid(Canvas))
      canvas = static_cast<Canvas*>(c.get());
    else if (type == typeid(LayoutGroup))
      layout = static_cast<LayoutGroup*>(c.get());
  }
  // A screen-space canvas starts a fresh frame and ignores the one passed in, even when nested.
  if (canvas && canvas->IsScreenSpace()) {
    canvas->SyncPlacement();
    if (rect) rect->SyncWith(parent);
    return {canvas->Size(), {0.5f, 0.5f}, true};
  }
  if (rect) {
    rect->Place(parent);
    // A layout group places its children whenever its frame is asked for, so a child read
    // straight after it was made is already in its place.
    if (layout && layout->IsActiveAndEnabled()) layout->Arrange();
    return {rect->SyncedSize(), rect->pivot, true};
  }
  // Without a RectTransform the parent's size is passed on, but with a centred pivot; a root
  // canvas outside screen space provides its own size below.
  if (object.transform().Parent()) return {parent.size, {0.5f, 0.5f}, parent.valid};
  if (canvas) return {canvas->Size(), {0.5f, 0.5f}, true};
  return {};
}

Rect LocalRectOf(GameObject& object) {
  return LocalRect(FrameOf(object));
}

std::array<glm::vec3, 4> WorldCorners(const GameObject& object, const Rect& r) {
  const glm::mat4& m = object.transform().LocalToWorld();
  const glm::vec2 lo = r.Min(), hi = r.Max();
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  std::array<glm::vec3, 4> out;
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(local[i], 0.f, 1.f));
  return out;
}

std::array<glm::vec3, 4> WorldCornersOf(GameObject& object) {
  return WorldCorners(object, LocalRectOf(object));
}

Rect ScreenRectOf(GameObject& object) {
  const auto c = WorldCornersOf(object);
  glm::vec2 lo(c[0]), hi(c[0]);
  for (const glm::vec3& p : c) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return Rect::FromMinMax(lo, hi);
}

// Takes the corners in order around the quad. The summed cross products are twice the signed area,
// and their sign flips the edge tests for a mirrored quad. The point must lie on the inner side of
// all four edges, with a small tolerance that lets border points count.
bool QuadContains(const std::array<glm::vec3, 4>& c, glm::vec2 point) {
  glm::vec2 q[4];
  for (int i = 0; i < 4; ++i) q[i] = glm::vec2(c[i]);
  float area = 0;
  for (int i = 0; i < 4; ++i) area += Cross(q[i], q[(i + 1) % 4]);
  if (std::fabs(area) < 1e-6f) return false;  // scaled to nothing
  const float sign = area > 0 ? 1.f : -1.f;   // mirrored by a negative scale
  for (int i = 0; i < 4; ++i)
    if (sign * Cross(q[(i + 1) % 4] - q[i], point - q[i]) < -1e-3f) return false;
  return true;
}

bool ContainsScreenPoint(GameObject& object, glm::vec2 point) {
  return QuadContains(WorldCornersOf(object), point);
}

glm::vec2 RectTransform::AnchoredPosition() {
  Sync();
  return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  // This first sync takes in any pending move of the Transform; otherwise the sync below would see
  // that move and overwrite the new position with it.
  Sync();
  anchoredPosition = position;
  Sync();
}

glm::vec2 RectTransform::Size() {
  Sync();
  return size_;
}

void RectTransform::SetSize(glm::vec2 size) {
  const glm::vec2 current = Size();
  // Size is the anchor span plus sizeDelta, so adding the difference is enough: a span of 400 with
  // sizeDelta -20 is 380, and asking for 300 makes sizeDelta -100.
  sizeDelta += size - current;
  Sync();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  // Settles outside moves under the old anchors. anchoredPosition is then kept, so the object
  // shifts with its new reference point.
  Sync();
  anchorMin = min;
  anchorMax = max;
  Sync();
}

void RectTransform::Sync() {
  UiFrame parent;
  if (Transform* p = transform().Parent()) parent = FrameOf(p->gameObject());
  SyncWith(parent);
}

void RectTransform::SyncWith(const UiFrame& parent) {
  GameObject& object = gameObject();
  if (Canvas* c = object.GetComponent<Canvas>(); c && c->IsScreenSpace()) {
    // The canvas itself covers the screen.
    c->SyncPlacement();
    size_ = c->Size();
    // The authored layout values are overwritten on each sync, so setting them on a screen-space
    // canvas has no lasting effect.
    sizeDelta = size_;
    anchorMin = anchorMax = pivot = glm::vec2(0.5f);
    anchoredPosition = glm::vec2(0.f);
    return;
  }
  Place(parent);
}

void RectTransform::Place(const UiFrame& parent) {
  Transform& t = transform();
  // For a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta 20 give 200 + 20 = 220. The size is
  // updated even when the object is not placed below.
  size_ = parent.size * (anchorMax - anchorMin) + sizeDelta;
  if (!parent.valid || !t.Parent()) return;  // not in a UI tree: the transform is left alone

  // Where the pivot sits when anchoredPosition is zero, relative to the parent's pivot.
  const glm::vec2 ref =
      -parent.pivot * parent.size + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
  const std::uint64_t parent_id = t.Parent()->gameObject().InstanceId();
  const glm::vec3 local = t.LocalPosition();
  const glm::vec2 current(local.x, local.y);
  // Before the first placement the local position is ignored and anchoredPosition wins. Later, any
  // difference from the last written value counts as an outside move, measured from the old
  // reference point under the same parent. If that point went from 200 to 300 and a tween set 180,
  // the offset is -20 and the object lands at 280. After a change of parent the new reference
  // point is used.
  if (placed_ && current != written_local_) {
    // Moved by a tween or by game code since the layout placed it.
    anchoredPosition = current - (parent_id == written_parent_ ? written_ref_ : ref);
  }
  const glm::vec2 want = ref + anchoredPosition;
  // Writes only on a real change and keeps z, which the layout does not control.
  if (want != current) t.SetLocalPosition({want.x, want.y, local.z});
  // Recorded even when nothing was written, so the next pass does not take the layout's own result
  // for an outside move.
  written_local_ = want;
  written_ref_ = ref;
  written_parent_ = parent_id;
  placed_ = true;
}

}  // namespace engine
