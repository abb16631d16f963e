/*
 * Turns touch or mouse state into pointer events on UI objects and finds the graphics under a
 * screen point. BeginUpdate feeds Press, Move and Release, which share one PointerState per held
 * pointer in pointers_: Press picks the targets by hit test and the later calls reuse them.
 * RaycastAll walks each live root canvas with Collect, which syncs layout on the way, and sorts
 * the hits. FindTapPoint uses the same hit test, so it accepts a point where a press would land on
 * the target or inside it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>
#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {
namespace {

constexpr int kMousePointer = -1;

// Compared field by field: sort 5 beats sort 3 whatever the canvas, and order decides only within
// one canvas and sort.
struct HitKey {
  int sort;
  std::uint64_t canvas;
  int order;
};

// What one hit-test walk shares; the per-level state is passed down by value.
struct Walk {
  glm::vec2 point;
  std::uint64_t canvas = 0;
  int counter = 0;
  std::vector<std::array<glm::vec3, 4>> masks;  // corners of the masks above
  std::vector<std::pair<UiHit, HitKey>>* out = nullptr;
};

// The point must lie inside the masks above, but a cut-out graphic turns the last one round: under
// an outer and an inner mask it must be inside the outer and outside the inner. Without masks both
// kinds pass.
bool PassesMasks(const Walk& w, bool cutout) {
  for (std::size_t i = 0; i < w.masks.size(); ++i) {
    const bool inside = QuadContains(w.masks[i], w.point);
    // A cut-out graphic is the inverse of the nearest mask: it is there only outside it.
    const bool want_inside = !(cutout && i + 1 == w.masks.size());
    if (inside != want_inside) return false;
  }
  return true;
}

// A change to sort or blocked made here reaches the subtree but no sibling. A blocked object is
// still walked, since a group further down may set ignoreParentGroups and take hits again.
void Collect(GameObject& object, const UiFrame& parent, Walk& w, int sort, bool blocked,
             bool is_root) {
  if (!object.ActiveInHierarchy()) return;
  const UiFrame frame = SyncFrame(object, parent);
  bool masks = false, targets = false;
  for (const auto& c : object.Components()) {
    Component* p = c.get();
    const std::type_info& type = typeid(*p);
    if (type == typeid(RectTransform)) continue;
    if (type == typeid(CanvasGroup)) {
      auto* g = static_cast<CanvasGroup*>(p);
      if (!g->Enabled()) continue;
      // The state from above is dropped first, so the group's own blocksRaycasts has the last
      // word.
      if (g->ignoreParentGroups) blocked = false;
      if (!g->blocksRaycasts) blocked = true;
    } else if (type == typeid(Canvas)) {
      auto* cv = static_cast<Canvas*>(p);
      if (!is_root && cv->Enabled()) {
        if (cv->overrideSorting) sort = cv->sortingOrder;
        if (!cv->raycastsEnabled) blocked = true;
      }
    } else if (type == typeid(Mask)) {
      masks = masks || p->Enabled();
    } else if (auto* gr = dynamic_cast<Graphic*>(p)) {
      targets = targets || (gr->raycastTarget && gr->Enabled());
    }
  }
  // Numbered before the children: a root gets 0, its first child 1, that child's child 2, the
  // root's next child 3. The higher number lies on top.
  const int order = w.counter++;
  std::array<glm::vec3, 4> corners{};
  if ((targets && !blocked) || masks) corners = WorldCorners(object, LocalRect(frame));
  if (targets && !blocked && QuadContains(corners, w.point)) {
    for (const auto& c : object.Components())
      if (auto* gr = dynamic_cast<Graphic*>(c.get()))
        if (gr->raycastTarget && gr->Enabled() && PassesMasks(w, gr->IsCutout()))
          w.out->push_back({UiHit{&object, gr, sort}, HitKey{sort, w.canvas, order}});
  }
  // Pushed after the object's own graphics were tested, so a mask clips its descendants and not
  // itself. The pop below must match it before the siblings are walked.
  if (masks) w.masks.push_back(corners);
  for (Transform* child : object.transform().Children())
    Collect(child->gameObject(), frame, w, sort, blocked, false);
  if (masks) w.masks.pop_back();
}

bool InSubtree(const GameObject* object, const GameObject& root) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

std::string PointText(glm::vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}

void SyncTree(GameObject& object, const UiFrame& parent) {
  if (!object.ActiveInHierarchy()) return;
  const UiFrame frame = SyncFrame(object, parent);
  for (const auto& c : object.Components())
    if (auto* sel = dynamic_cast<Selectable*>(c.get())) sel->RefreshTint();
  for (Transform* child : object.transform().Children()) SyncTree(child->gameObject(), frame);
}

UiFrame ParentFrame(GameObject& object) {
  Transform* p = object.transform().Parent();
  return p ? FrameOf(p->gameObject()) : UiFrame{};
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  for (Canvas* c : world.FindObjectsOfType<Canvas>())
    if (c->IsActiveAndEnabled()) Register(*c);
}

void UiSystem::SetScreenSize(glm::vec2 size) {
  screen_ = glm::max(size, glm::vec2(1.f));
  SyncLayout();
}

Rect UiSystem::SafeArea() const {
  return safe_area_set_ ? safe_area_ : Rect{0, 0, screen_.x, screen_.y};
}

void UiSystem::SetSafeArea(Rect area) {
  safe_area_ = area;
  safe_area_set_ = true;
}

void UiSystem::Register(Canvas& canvas) {
  for (const Ref<Canvas>& c : canvases_)
    if (c.Get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

// Dead references go first, so the loop can dereference those left. Nested canvases are left out
// because the walk from their root reaches them.
std::vector<Canvas*> UiSystem::LiveCanvases() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& c : canvases_)
    if (c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c.Get());
  return out;
}

std::vector<UiHit> UiSystem::RaycastAll(glm::vec2 point) {
  std::vector<std::pair<UiHit, HitKey>> found;
  for (Canvas* c : LiveCanvases()) {
    if (!c->IsScreenSpace() || !c->raycastsEnabled) continue;
    Walk w;
    w.point = point;
    w.canvas = c->CreationOrder();
    w.out = &found;
    Collect(c->gameObject(), ParentFrame(c->gameObject()), w, c->sortingOrder, false, true);
  }
  // Greater keys come first, which puts the topmost hit in front. Graphics on one object share a
  // key, and the stable sort keeps them in component order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second.sort, a.second.canvas, a.second.order) >
           std::tie(b.second.sort, b.second.canvas, b.second.order);
  });
  std::vector<UiHit> hits;
  hits.reserve(found.size());
  for (const auto& f : found) hits.push_back(f.first);
  return hits;
}

GameObject* UiSystem::Raycast(glm::vec2 point) {
  const std::vector<UiHit> hits = RaycastAll(point);
  return hits.empty() ? nullptr : hits.front().object;
}

bool UiSystem::IsPointerOverUi(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  return it != pointers_.end() && it->second.over_ui;
}

bool UiSystem::IsAnyPointerOverUi() const {
  for (const auto& [id, s] : pointers_)
    if (s.over_ui) return true;
  return false;
}

void UiSystem::SyncLayout() {
  for (Canvas* c : LiveCanvases()) SyncTree(c->gameObject(), ParentFrame(c->gameObject()));
}

void UiSystem::LateFrame() {
  if (layoutEachFrame) SyncLayout();
}

// Handlers are gathered before the first call, so the loop over the components is finished when
// their code runs. The result says that a handler was found, even if an earlier one disabled it
// before its turn.
bool UiSystem::Send(GameObject& object, PointerEventKind kind, const PointerData& data) {
  std::vector<PointerHandler*> handlers;
  for (const auto& c : object.Components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
      if (c->IsActiveAndEnabled() && (h->HandledPointerEvents() & PointerBit(kind)))
        handlers.push_back(h);
  // Each handler is looked at again before its call: an earlier one may disable it.
  for (PointerHandler* h : handlers) {
    auto* c = dynamic_cast<Component*>(h);
    if (c && c->IsAlive() && c->IsActiveAndEnabled()) h->HandlePointer(kind, data);
  }
  return !handlers.empty();
}

GameObject* UiSystem::FindHandler(GameObject* start, PointerEventKind kind) {
  // An object that is inactive or doesn't take this event is passed over and the climb goes on, so
  // a hit on a label can reach the button above it.
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
    GameObject& g = t->gameObject();
    if (!g.ActiveInHierarchy()) continue;
    for (const auto& c : g.Components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
        if (c->IsActiveAndEnabled() && (h->HandledPointerEvents() & PointerBit(kind))) return &g;
  }
  return nullptr;
}

// The delta is measured from s.last_position, so Move must build the data before it stores the new
// position there. Release calls Move first, which leaves its own delta at zero.
PointerData UiSystem::DataFor(int id, const PointerState& s, glm::vec2 position,
                              GameObject* hit) const {
  PointerData d;
  d.pointerId = id;
  d.position = position;
  d.delta = position - s.last_position;
  d.pressPosition = s.press_position;
  d.dragging = s.dragging;
  d.hit = hit;
  d.pressed = s.press.Get();
  return d;
}

void UiSystem::Press(int id, glm::vec2 position) {
  // A second press under the same id first ends the earlier one as cancelled, so its object gets
  // Up but no click.
  if (pointers_.count(id)) Release(id, pointers_[id].last_position, true);
  PointerState s;
  s.press_position = s.last_position = position;
  GameObject* hit = Raycast(position);
  s.over_ui = hit != nullptr;
  GameObject* down = FindHandler(hit, PointerEventKind::Down);
  GameObject* click = FindHandler(hit, PointerEventKind::Click);
  GameObject* drag = FindHandler(hit, PointerEventKind::Drag);
  if (!drag) drag = FindHandler(hit, PointerEventKind::BeginDrag);
  // An object that handles clicks but not presses is still remembered as pressed, so Up is sent to
  // it later, though Down is not.
  s.press = down ? down : click;
  s.click = click;
  s.drag = drag;
  pointers_[id] = s;
  if (down) Send(*down, PointerEventKind::Down, DataFor(id, s, position, hit));
}

void UiSystem::Move(int id, glm::vec2 position) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& s = it->second;
  if (position == s.last_position) return;
  // The distance counts from the press, not from the last move, so slow moves add up. Both sides
  // are squared: with the default threshold of 10, a shift of (6, 8) gives 100 and starts the
  // drag, while (6, 7) gives 85 and does not.
  if (!s.dragging && s.drag) {
    const glm::vec2 d = position - s.press_position;
    if (d.x * d.x + d.y * d.y >= dragThreshold * dragThreshold) {
      s.dragging = true;
      // An object that holds both press and drag keeps the press, so it can still be clicked after
      // the drag.
      if (s.press && s.press.Get() != s.drag.Get()) {
        // The drag takes over: the pressed object is released without a click.
        GameObject* pressed = s.press.Get();
        Send(*pressed, PointerEventKind::Up, DataFor(id, s, position, nullptr));
        s.press.Clear();
        s.eligible_for_click = false;
      }
      if (GameObject* drag = s.drag.Get())
        Send(*drag, PointerEventKind::BeginDrag, DataFor(id, s, position, nullptr));
    }
  }
  if (s.dragging)
    if (GameObject* drag = s.drag.Get())
      Send(*drag, PointerEventKind::Drag, DataFor(id, s, position, nullptr));
  s.last_position = position;
}

void UiSystem::Release(int id, glm::vec2 position, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Runs the final step as a move first, so a last jump past the threshold can still start a drag
  // and take the press away before the click is decided.
  Move(id, position);
  PointerState s = it->second;
  // The entry is removed before the events below go out, so their handlers see the pointer as no
  // longer held. The copy in s supplies their data.
  pointers_.erase(it);
  GameObject* hit = cancelled ? nullptr : Raycast(position);
  const PointerData data = DataFor(id, s, position, hit);
  if (GameObject* pressed = s.press.Get()) Send(*pressed, PointerEventKind::Up, data);
  // The click handler is looked up again from what lies under the release point: letting go over
  // another child of the same button still clicks, over a neighbouring button it does not.
  if (!cancelled && s.eligible_for_click)
    if (GameObject* click = s.click.Get())
      if (FindHandler(hit, PointerEventKind::Click) == click)
        Send(*click, PointerEventKind::Click, data);
  if (s.dragging)
    if (GameObject* drag = s.drag.Get()) Send(*drag, PointerEventKind::EndDrag, data);
}

void UiSystem::BeginUpdate() {
  const InputSystem* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  const InputState& in = input->state();
  if (!in.Touches().empty()) {
    // A quick tap can begin and end within one frame, and this order still gives it a full press
    // and release. The press uses beganPosition, so it lands where the finger first touched even
    // if it has moved since.
    for (const Touch& t : in.Touches()) {
      if (t.began) Press(t.fingerId, t.beganPosition);
      Move(t.fingerId, t.position);
      if (t.ended) Release(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
    }
    return;
  }
  if (in.GetMouseButtonDown(0)) Press(kMousePointer, in.MouseDownPosition());
  if (pointers_.count(kMousePointer)) Move(kMousePointer, in.MousePosition());
  if (in.GetMouseButtonUp(0)) Release(kMousePointer, in.MousePosition(), false);
}

bool UiSystem::FindTapPoint(GameObject& target, glm::vec2* point, std::string* why) {
  const std::string path = target.transform().Path();
  auto fail = [&](std::string message) {
    if (why) *why = std::move(message);
    return false;
  };
  if (!target.ActiveInHierarchy())
    return fail(path +
                (target.ActiveSelf() ? " is inactive (a parent is inactive)" : " is inactive"));
  Canvas* canvas = nullptr;
  for (Transform* t = &target.transform(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
  if (!canvas) return fail(path + " is not on a canvas");
  const std::string canvas_path = canvas->gameObject().transform().Path();
  if (!canvas->IsScreenSpace())
    return fail(path + " is on a world-space canvas, which takes no taps");
  if (!canvas->Enabled()) return fail("the canvas " + canvas_path + " is disabled");
  SyncLayout();
  const Rect on_screen = ScreenRectOf(target).Intersect({0, 0, screen_.x, screen_.y});
  if (on_screen.Empty()) return fail(path + " has no area on screen");

  // After the centre come points at 20, 50 and 80 percent of each side, so a partly covered target
  // can still be tapped. An area of 100 by 50 from the origin gives (20, 10) and (80, 40) among
  // others.
  std::vector<glm::vec2> candidates = {on_screen.Center()};
  for (float fy : {0.5f, 0.2f, 0.8f})
    for (float fx : {0.5f, 0.2f, 0.8f})
      candidates.push_back(on_screen.Min() + on_screen.Size() * glm::vec2(fx, fy));
  GameObject* blocker = nullptr;
  glm::vec2 blocked_at{0.f};
  for (glm::vec2 p : candidates) {
    if (!ContainsScreenPoint(target, p)) continue;
    const std::vector<UiHit> hits = RaycastAll(p);
    if (!hits.empty() && InSubtree(hits.front().object, target)) {
      if (point) *point = p;
      return true;
    }
    if (!hits.empty() && !blocker) {
      blocker = hits.front().object;
      blocked_at = p;
    }
  }
  // No candidate worked. A cover is reported first; with nothing hit at all, the checks below look
  // for what made the hit test pass the target by.
  if (blocker)
    return fail(path + " is covered by " + blocker->transform().Path() + " at " +
                PointText(blocked_at));
  if (!canvas->raycastsEnabled)
    return fail("the canvas " + canvas_path + " has raycasts switched off");
  for (Transform* t = &target.transform(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>();
        c && c->Enabled() && !c->raycastsEnabled)
      return fail("the canvas " + t->Path() + " has raycasts switched off");
  if (!CanvasGroup::BlocksRaycastsAt(target))
    return fail("a canvas group on or above " + path + " lets taps through (blocksRaycasts off)");
  bool any_target = false;
  for (Graphic* g : target.GetComponentsInChildren<Graphic>())
    any_target = any_target || (g->raycastTarget && g->IsActiveAndEnabled());
  if (!any_target) return fail(path + " has no graphic that takes hits (raycastTarget off)");
  for (Transform* t = target.transform().Parent(); t; t = t->Parent())
    if (const Mask* m = t->gameObject().GetComponent<Mask>(); m && m->Enabled())
      if (!ContainsScreenPoint(t->gameObject(), on_screen.Center()))
        return fail(path + " lies outside the mask " + t->Path());
  return fail("nothing takes a tap on " + path + " at " + PointText(on_screen.Center()));
}

}  // namespace engine
