#pragma once
// The UI's engine service: finds what lies under a screen point (hit testing), turns pointer
// input into press, click and drag events on the widgets, and lays the canvases out.
//
// Layout is kept in step on demand: reading a rectangle (ScreenRect, AnchoredPosition, hit tests)
// syncs it and its parents, and anchored moves write the transform at once. A full pass (state
// tints, children of a parent whose size changed) runs each frame only with `layoutEachFrame`
// (the window turns it on before drawing); headless it runs on screen changes and when asked,
// so a frame without UI changes costs nothing.
//
// Hit testing looks at the graphics that take hits (raycastTarget on, enabled, on active objects)
// of every enabled screen-space canvas whose raycasts are on, skipping subtrees behind a canvas
// group that lets hits through and parts clipped away by a mask. The topmost hit wins: the
// highest canvas sort order, then the canvas created last, then the graphic drawn last (later in
// the tree).
//
// Pointers: touches when there are any this frame, else the mouse. A press goes to the nearest
// handler of presses from the hit object up; a release over the same click handler clicks it; a
// move of `dragThreshold` pixels starts a drag on the nearest drag handler, which cancels the
// click when another object took the press (a button inside a scroll view).

#include <map>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class World;

struct UiHit {
  GameObject* object = nullptr;  // valid during the call that returned it
  Graphic* graphic = nullptr;
  int sortOrder = 0;
};

class UiSystem : public System {
 public:
  static constexpr int kOrder = -200;  // after input, before tweens

  explicit UiSystem(World& world);
  int Order() const override { return kOrder; }
  void BeginUpdate() override;
  void LateFrame() override;

  glm::vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(glm::vec2 size);
  // The part of the screen clear of notches (the whole screen unless set).
  Rect SafeArea() const;
  void SetSafeArea(Rect area);
  float dragThreshold = 10;
  bool layoutEachFrame = false;

  // Canvases register while enabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  // Topmost first.
  std::vector<UiHit> RaycastAll(glm::vec2 screen_point);
  GameObject* Raycast(glm::vec2 screen_point);
  bool IsPointerOverUi(glm::vec2 screen_point) { return Raycast(screen_point) != nullptr; }
  // True while the pointer (finger id, or -1 for the mouse) is held down on the UI.
  bool IsPointerOverUi(int pointer_id) const;
  // True while any held pointer went down on the UI (a drag that starts on a panel is not a
  // drag of the scene behind it).
  bool IsAnyPointerOverUi() const;

  // Whether a tap can reach `target` (or something inside it); on success the screen point to
  // tap, else in `why` what stops it: inactive, not on a canvas, off screen, covered by another
  // object, raycasts off.
  bool FindTapPoint(GameObject& target, glm::vec2* point, std::string* why);

  // Lays out every canvas now.
  void SyncLayout();

  // Sends one event to the handlers on `object` itself (no search upwards), as game code that
  // presses a button for the player does. Returns whether a handler took it.
  static bool Send(GameObject& object, PointerEventKind kind, const PointerData& data);
  // The nearest object from `start` up that has an active handler for `kind`.
  static GameObject* FindHandler(GameObject* start, PointerEventKind kind);

 private:
  struct PointerState {
    Ref<GameObject> press;  // took the press (down handler, else click handler)
    Ref<GameObject> click;  // click handler under the press
    Ref<GameObject> drag;   // drag handler under the press
    glm::vec2 press_position{0.f};
    glm::vec2 last_position{0.f};
    bool dragging = false;
    bool eligible_for_click = true;
    bool over_ui = false;
  };
  void Press(int id, glm::vec2 position);
  void Move(int id, glm::vec2 position);
  void Release(int id, glm::vec2 position, bool cancelled);
  PointerData DataFor(int id, const PointerState& s, glm::vec2 position, GameObject* hit) const;
  std::vector<Canvas*> LiveCanvases();

  World& world_;
  glm::vec2 screen_{1920.f, 1080.f};
  Rect safe_area_;
  bool safe_area_set_ = false;
  std::vector<Ref<Canvas>> canvases_;
  std::map<int, PointerState> pointers_;
};

}  // namespace engine
